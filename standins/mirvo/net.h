// Sockets with deadlines: resolution, a bounded connect, and sends and
// receives that never wait longer than they are told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

struct addrinfo;

// NET_CUT: the stream ended without the end-of-data message that TLS
// requires, so what came may be cut short.
enum net_status { NET_OK, NET_FAILED, NET_TIMEOUT, NET_CLOSED, NET_CUT };

// Milliseconds of a monotonic clock.
int64_t net_now_ms();

// Resolves host and port for a TCP stream, IPv4 and IPv6. On failure writes
// the resolver's text into error and returns null.
addrinfo *net_resolve(const char *host, const char *port, char *error, size_t error_size);

// The address after address in the list net_resolve gave, or null.
const addrinfo *net_next_address(const addrinfo *address);

// The numeric form of an address, for messages.
void net_address_text(const addrinfo *address, char *out, size_t out_size);

// Connects to one address without blocking past deadline_ms (net_now_ms
// time). Returns the connected descriptor, never one of 0 to 2, or -1 with
// status and error set.
int net_connect(const addrinfo *address, int64_t deadline_ms, net_status *status, char *error,
                size_t error_size);

// Sends all of data, waiting at most idle_ms for each step of progress;
// *sent says how much went, all of it or what went before a failure.
net_status net_send_all(int fd, const char *data, size_t size, int idle_ms, size_t *sent,
                        char *error, size_t error_size);

// Receives up to size bytes, waiting at most idle_ms for the first. NET_OK
// with *received > 0, NET_CLOSED on an orderly close, else an error.
// Waits for events (poll's) on fd for at most timeout_ms; 1 ready, 0 timeout,
// -1 error.
int net_wait(int fd, short events, int64_t timeout_ms);

net_status net_recv(int fd, char *buffer, size_t size, int idle_ms, size_t *received, char *error,
                    size_t error_size);

// Closes a descriptor net_connect gave.
void net_close(int fd);

// Frees what net_resolve returned.
void net_free_addresses(addrinfo *list);

// Whether text is an IPv6 address in its textual form (no brackets).
bool net_is_ipv6_text(const char *text);
