// Sockets with deadlines: resolution, a bounded connect, and sends and
// receives that never wait past the time they are given. The interface is
// the same on every system; each system has its own file behind it
// (net_posix.cc, net_win32.cc); net.cc and net_addresses.cc hold what all
// of them share.
#pragma once

#include <cstddef>
#include <cstdint>

struct addrinfo;

namespace mirvo {

// NET_TIMEOUT: a wait for one step of progress ran its idle time out.
// NET_LATE: the end of the phase (net_limits::until_ms) came first.
// NET_CUT: the stream ended without the end-of-data message that TLS
// requires, so what came may be cut short.
enum net_status { NET_OK, NET_FAILED, NET_TIMEOUT, NET_LATE, NET_CLOSED, NET_CUT };

// What net_wait waits for; either or both.
enum net_events { NET_READABLE = 1, NET_WRITABLE = 2 };

// No end to the phase: only the idle time bounds each wait.
constexpr int64_t NET_NO_END = INT64_MAX;

// How long a send or a receive may wait: every wait for one step of
// progress ends idle_ms after it began, and none goes past until_ms
// (net_now_ms's clock), the end of the phase the step belongs to.
struct net_limits {
  int64_t idle_ms;
  int64_t until_ms;
};

// Milliseconds of a monotonic clock, never set back.
int64_t net_now_ms();

// Waits for fd to be ready for events, for one step of progress within
// limits: NET_OK when it is, NET_TIMEOUT when the idle time ran out,
// NET_LATE when the end of the phase came first, NET_FAILED on an error of
// the system's (its text is net_last_error_text's).
net_status net_wait_within(int fd, int events, const net_limits *limits);

// The text for a wait that ran out: "<doing> for <idle_ms> ms" after
// NET_TIMEOUT, "out of time" after NET_LATE.
void net_expiry_text(net_status expiry, const net_limits *limits, const char *doing, char *error,
                     size_t error_size);

// For the systems' sends and receives, after one that could not go on
// because the socket was full or empty: waits for fd to be ready for events
// within limits. NET_OK to try again, else NET_TIMEOUT or NET_LATE
// (net_expiry_text's words for doing), or NET_FAILED with the system's text.
net_status net_wait_to_retry(int fd, int events, const net_limits *limits, const char *doing,
                             char *error, size_t error_size);

// Each system's: after a send or receive of net_send_some's or
// net_recv_some's that failed, NET_OK to try it again (it was interrupted,
// or the socket was full or empty and fd became ready within limits), else
// why not, with its text in error.
net_status net_retry_after(int fd, int events, const net_limits *limits, const char *doing,
                           char *error, size_t error_size);

// Resolves host and port for a TCP stream, IPv4 and IPv6: a list for
// net_free_addresses, or null with the resolver's text in error.
addrinfo *net_resolve(const char *host, const char *port, char *error, size_t error_size);

// For the systems' net_resolve: getaddrinfo for a TCP stream to host and
// port, of the families with a configured address (AI_ADDRCONFIG), and of
// all families when that found none. The resolver's result code.
int net_lookup(const char *host, const char *port, addrinfo **list);

// The address after this one in net_resolve's list, or null.
const addrinfo *net_next_address(const addrinfo *address);

// Frees a list of net_resolve's.
void net_free_addresses(addrinfo *list);

// The numeric form of an address, for messages; "?" when it has none.
void net_address_text(const addrinfo *address, char *out, size_t out_size);

// Connects to one address without waiting past deadline_ms (net_now_ms's
// clock). Returns a connected non-blocking descriptor, never one of the
// standard streams' 0 to 2, or -1 with *status (NET_TIMEOUT or NET_FAILED)
// and error set.
int net_connect(const addrinfo *address, int64_t deadline_ms, net_status *status, char *error,
                size_t error_size);

// Waits until fd is ready for one of events or deadline_ms (net_now_ms's
// clock) has passed, whatever signals the process gets meanwhile: a signal
// shortens no wait and starts none again. 1 ready (at the deadline too),
// 0 the deadline passed, -1 an error of the system's.
int net_wait(int fd, int events, int64_t deadline_ms);

// Sends all of data within limits; *sent says how much went, all of it or
// what went before the failure. NET_OK, NET_TIMEOUT, NET_LATE or
// NET_FAILED, with a text in error unless NET_OK. A peer that has gone is
// NET_FAILED, never a SIGPIPE.
net_status net_send_all(int fd, const char *data, size_t size, const net_limits *limits,
                        size_t *sent, char *error, size_t error_size);

// Sends what the socket takes at once, without waiting and never raising
// SIGPIPE: the bytes sent, or -1 with the system's error kept for the
// caller (a full socket is one that asks to be retried; a send that takes
// nothing of a non-empty buffer is an error too).
long net_send_some(int fd, const char *data, size_t size);

// Receives what the socket holds, up to size bytes, without waiting: the
// bytes taken, 0 at an orderly close, or -1 with the system's error kept
// for the caller.
long net_recv_some(int fd, char *buffer, size_t size);

// Receives up to size bytes within limits, waiting for the first. NET_OK
// with *received > 0, NET_CLOSED on an orderly close, else NET_TIMEOUT,
// NET_LATE or NET_FAILED with a text in error; *received is 0 then.
net_status net_recv(int fd, char *buffer, size_t size, const net_limits *limits, size_t *received,
                    char *error, size_t error_size);

// The text of the last failed socket call's error, or when_none when the
// call left none (an end of the stream).
void net_last_error_text(char *out, size_t out_size, const char *when_none);

// Closes a descriptor of net_connect's.
void net_close(int fd);

// Whether text is an IPv6 address in its textual form, without brackets.
bool net_is_ipv6_text(const char *text);

} // namespace mirvo
