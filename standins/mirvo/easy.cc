// The handle, its options, and one transfer: URL, resolve, connect, TLS
// for https, send the request, then read the response and report every
// piece of it.
#include <mirvo.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "handle.h"
#include "http.h"
#include "net.h"
#include "stdout_body.h"
#include "tls.h"
#include "trace.h"
#include "url.h"

namespace mirvo {
namespace {

constexpr size_t RECV_BUFFER_SIZE = 65536;
constexpr size_t REQUEST_MAX = 4096;

bool deliver_body(MIRVO *h, const char *data, size_t size) {
  if (size == 0)
    return true;
  if (h->write)
    return h->write(const_cast<char *>(data), size, h->write_data) == size;
  return stdout_body_write(data, size);
}

// The body is delivered only once the stream has let go of its last bytes,
// so that the verdict traced is the true one.
bool finish_body(MIRVO *h) {
  return h->write || stdout_body_flush();
}

// The connection the request and response go over: the socket, and the
// TLS session on it for https.
struct connection {
  int fd;
  bool secure;
  tls_session tls;
};

net_status conn_send_all(connection *c, const char *data, size_t size, const net_limits *limits,
                         size_t *sent, char *error, size_t error_size) {
  return c->secure ? tls_send_all(&c->tls, data, size, limits, sent, error, error_size)
                   : net_send_all(c->fd, data, size, limits, sent, error, error_size);
}

net_status conn_recv(connection *c, char *buffer, size_t size, const net_limits *limits,
                     size_t *received, char *error, size_t error_size) {
  return c->secure ? tls_recv(&c->tls, buffer, size, limits, received, error, error_size)
                   : net_recv(c->fd, buffer, size, limits, received, error, error_size);
}

void conn_close(connection *c) {
  if (c->secure)
    tls_end(&c->tls);
  net_close(c->fd);
}

MIRVOcode parser_failure(const http_parser *p) {
  switch (p->error_kind) {
  case HTTP_ERR_TOO_LARGE:
    return MIRVOE_HEAD_TOO_LARGE;
  case HTTP_ERR_PARTIAL:
    return MIRVOE_PARTIAL;
  default:
    return MIRVOE_BAD_RESPONSE;
  }
}

// Before the reason a transfer stopped: the head line it stopped in, as far
// as it came, so that the trace shows every byte received.
void report_unfinished_head(MIRVO *h, const http_parser *p) {
  const char *data;
  size_t size = http_unfinished_head(p, &data);
  if (size > 0)
    trace_block(h, MIRVOINFO_HEADER_IN, data, size);
}

void report_head_late(MIRVO *h) {
  trace_info(h, "Stopped: no complete response head within the head timeout of %ld ms\n",
             h->head_timeout_ms);
}

// The verdict of a response read to its end, once its body is out.
MIRVOcode report_complete(MIRVO *h, const http_parser *p, const char *how) {
  if (!finish_body(h)) {
    trace_info(h, "Stopped: the body could not be written\n");
    return MIRVOE_WRITE;
  }
  trace_info(h, "Transfer complete%s: HTTP status %d, %llu body bytes\n", how, p->status_code,
             static_cast<unsigned long long>(p->body_bytes));
  return MIRVOE_OK;
}

// Reads and reports the response until it is complete or fails; the head
// must be complete by head_by (net_now_ms's clock), the body has no end.
MIRVOcode read_response(MIRVO *h, connection *c, http_parser *p, char *buffer, int64_t head_by) {
  char error[160];
  for (;;) {
    size_t n = 0;
    // A peer quick enough to be read without a wait meets the head's end
    // here.
    const net_limits limits = {h->idle_timeout_ms, p->body_started ? NET_NO_END : head_by};
    net_status status =
        net_now_ms() >= limits.until_ms
            ? NET_LATE
            : conn_recv(c, buffer, RECV_BUFFER_SIZE, &limits, &n, error, sizeof error);
    http_event event;
    if (status == NET_LATE) {
      report_unfinished_head(h, p);
      report_head_late(h);
      return MIRVOE_TIMEOUT;
    }
    if (status == NET_TIMEOUT) {
      report_unfinished_head(h, p);
      trace_info(h, "Stopped: %s\n", error);
      return MIRVOE_TIMEOUT;
    }
    if (status == NET_FAILED) {
      report_unfinished_head(h, p);
      trace_info(h, "Stopped: receiving failed: %s\n", error);
      return MIRVOE_RECV;
    }
    if (status == NET_CUT && http_ends_at_close(p)) {
      // Without close_notify a body that runs to the close may have been cut
      // by anyone on the path.
      trace_info(h, "Stopped: %s; the body may be cut short\n", error);
      return MIRVOE_PARTIAL;
    }
    if (status == NET_CLOSED && c->secure)
      trace_info(h, "The server ended TLS with close_notify\n");
    if (status == NET_CLOSED || status == NET_CUT) {
      http_parse_close(p, &event);
      if (event.kind == HTTP_DONE)
        return report_complete(h, p, " at the close");
      report_unfinished_head(h, p);
      trace_info(h, "Stopped: %s\n", p->message);
      return parser_failure(p);
    }

    // The bytes after the head the parser hands over are traced as one
    // block per receive.
    size_t off = 0;
    const char *traced = nullptr;
    size_t traced_size = 0;
    MIRVOcode result = MIRVOE_OK;
    bool finished = false;
    for (;;) {
      off += http_parse(p, buffer + off, n - off, &event);
      if (event.wire_size > 0) {
        if (!traced)
          traced = event.wire;
        traced_size = static_cast<size_t>(event.wire + event.wire_size - traced);
      }
      if (event.kind == HTTP_HEAD_LINE) {
        trace_block(h, MIRVOINFO_HEADER_IN, event.data, event.size);
      } else if (event.kind == HTTP_BODY) {
        if (!deliver_body(h, event.data, event.size)) {
          trace_block(h, MIRVOINFO_DATA_IN, traced, traced_size);
          trace_info(h, "Stopped: the body could not be written\n");
          return MIRVOE_WRITE;
        }
      } else if (event.kind == HTTP_DONE) {
        finished = true;
        break;
      } else if (event.kind == HTTP_ERROR) {
        finished = true;
        result = parser_failure(p);
        break;
      } else if (event.kind == HTTP_NEED_MORE) {
        break;
      }
    }
    if (traced_size > 0)
      trace_block(h, MIRVOINFO_DATA_IN, traced, traced_size);
    if (finished) {
      if (result != MIRVOE_OK) {
        report_unfinished_head(h, p);
        trace_info(h, "Stopped: %s\n", p->message);
        return result;
      }
      if (off < n)
        trace_info(h, "Ignored %zu bytes after the end of the response\n", n - off);
      return report_complete(h, p, "");
    }
  }
}

// Tries each address in turn within one connect deadline, which the TLS
// handshake shares.
int connect_any(MIRVO *h, const addrinfo *list, const char *port, int64_t deadline,
                MIRVOcode *code) {
  char address[64], error[160];
  *code = MIRVOE_CONNECT;
  for (const addrinfo *a = list; a; a = net_next_address(a)) {
    net_address_text(a, address, sizeof address);
    trace_info(h, "Connecting to %s port %s\n", address, port);
    net_status status;
    int fd = net_connect(a, deadline, &status, error, sizeof error);
    if (fd >= 0) {
      trace_info(h, "Connected to %s port %s\n", address, port);
      return fd;
    }
    trace_info(h, "Connection to %s port %s failed: %s\n", address, port, error);
    if (status == NET_TIMEOUT) {
      *code = MIRVOE_TIMEOUT;
      break;
    }
  }
  trace_info(h, "Stopped: no connection to the server\n");
  return -1;
}

MIRVOcode perform(MIRVO *h, http_parser *p, char *buffer) {
  if (!h->url) {
    trace_info(h, "Stopped: no URL set\n");
    return MIRVOE_BAD_ARGUMENT;
  }
  url_parts url;
  url_status us = parse_url(h->url, &url);
  if (us == URL_UNSUPPORTED_SCHEME) {
    trace_info(h, "Stopped: scheme \"%s\" not supported, only http and https\n", url.scheme);
    return MIRVOE_UNSUPPORTED_SCHEME;
  }
  if (us != URL_OK) {
    trace_info(h, "Stopped: malformed URL\n");
    return MIRVOE_BAD_URL;
  }
  if (url.secure && !tls_available()) {
    trace_info(h, "Stopped: https is not supported: this build of mirvo has no TLS\n");
    return MIRVOE_UNSUPPORTED_SCHEME;
  }

  char error[160];
  trace_info(h, "Resolving %s port %s\n", url.host, url.port);
  addrinfo *list = net_resolve(url.host, url.port, error, sizeof error);
  if (!list) {
    trace_info(h, "Stopped: could not resolve %s: %s\n", url.host, error);
    return MIRVOE_RESOLVE;
  }
  MIRVOcode code;
  connection c;
  const int64_t connected_by = net_now_ms() + h->connect_timeout_ms;
  c.fd = connect_any(h, list, url.port, connected_by, &code);
  c.secure = url.secure;
  net_free_addresses(list);
  if (c.fd < 0)
    return code;
  if (c.secure) {
    code = tls_start(h, &c.tls, c.fd, &url, connected_by);
    if (code != MIRVOE_OK) {
      conn_close(&c);
      return code;
    }
  }

  char request[REQUEST_MAX];
  size_t request_size = http_format_request(&url, request, sizeof request);
  if (request_size == 0) {
    conn_close(&c);
    trace_info(h, "Stopped: request too long\n");
    return MIRVOE_BAD_URL;
  }
  // Traced once sent, as far as it went: a request that met a closed
  // connection was never sent. The head's time runs from here: a peer
  // that answers a byte now and then must not hold the transfer for ever.
  const int64_t head_by = net_now_ms() + h->head_timeout_ms;
  size_t sent = 0;
  const net_limits limits = {h->idle_timeout_ms, head_by};
  net_status status = conn_send_all(&c, request, request_size, &limits, &sent, error, sizeof error);
  if (sent > 0)
    trace_block(h, MIRVOINFO_HEADER_OUT, request, sent);
  if (status != NET_OK) {
    conn_close(&c);
    if (status == NET_LATE)
      report_head_late(h);
    else
      trace_info(h, "Stopped: sending the request failed: %s\n", error);
    return status == NET_FAILED ? MIRVOE_SEND : MIRVOE_TIMEOUT;
  }

  http_parser_init(p);
  code = read_response(h, &c, p, buffer, head_by);
  conn_close(&c);
  return code;
}

// A timeout option as the waits take it: at least 1 ms, at most a day.
long timeout_option(long value) {
  return value <= 0 ? 1 : value > 86400000L ? 86400000L : value;
}

} // namespace
} // namespace mirvo

extern "C" {

MIRVO *mirvo_easy_init(void) {
  MIRVO *h = static_cast<MIRVO *>(calloc(1, sizeof(MIRVO)));
  if (!h)
    return nullptr;
  h->connect_timeout_ms = 10000;
  h->idle_timeout_ms = 30000;
  h->head_timeout_ms = 60000;
  h->verify_peer = true;
  return h;
}

MIRVOcode mirvo_easy_setopt(MIRVO *h, int option, ...) {
  if (!h)
    return MIRVOE_BAD_ARGUMENT;
  MIRVOcode code = MIRVOE_OK;
  va_list ap;
  va_start(ap, option);
  switch (option) {
  case MIRVOOPT_URL: {
    const char *url = va_arg(ap, const char *);
    char *copy = url ? strdup(url) : nullptr;
    if (url && !copy) {
      code = MIRVOE_OUT_OF_MEMORY;
      break;
    }
    free(h->url);
    h->url = copy;
    break;
  }
  case MIRVOOPT_VERBOSE:
    h->verbose = va_arg(ap, long) != 0;
    break;
  case MIRVOOPT_DEBUGFUNCTION:
    h->debug = va_arg(ap, mirvo_debug_callback);
    break;
  case MIRVOOPT_DEBUGDATA:
    h->debug_data = va_arg(ap, void *);
    break;
  case MIRVOOPT_WRITEFUNCTION:
    h->write = va_arg(ap, mirvo_write_callback);
    break;
  case MIRVOOPT_WRITEDATA:
    h->write_data = va_arg(ap, void *);
    break;
  case MIRVOOPT_CONNECT_TIMEOUT_MS:
    h->connect_timeout_ms = mirvo::timeout_option(va_arg(ap, long));
    break;
  case MIRVOOPT_IDLE_TIMEOUT_MS:
    h->idle_timeout_ms = mirvo::timeout_option(va_arg(ap, long));
    break;
  case MIRVOOPT_HEAD_TIMEOUT_MS:
    h->head_timeout_ms = mirvo::timeout_option(va_arg(ap, long));
    break;
  case MIRVOOPT_CAINFO: {
    const char *file = va_arg(ap, const char *);
    char *copy = file ? strdup(file) : nullptr;
    if (file && !copy) {
      code = MIRVOE_OUT_OF_MEMORY;
      break;
    }
    free(h->ca_file);
    h->ca_file = copy;
    break;
  }
  case MIRVOOPT_SSL_VERIFYPEER:
    h->verify_peer = va_arg(ap, long) != 0;
    break;
  default:
    code = MIRVOE_BAD_ARGUMENT;
    break;
  }
  va_end(ap);
  return code;
}

MIRVOcode mirvo_easy_perform(MIRVO *h) {
  if (!h)
    return MIRVOE_BAD_ARGUMENT;
  // The parser's line buffer and the receive buffer are too big for a stack.
  mirvo::http_parser *p = static_cast<mirvo::http_parser *>(malloc(sizeof(mirvo::http_parser)));
  char *buffer = static_cast<char *>(malloc(mirvo::RECV_BUFFER_SIZE));
  MIRVOcode code = MIRVOE_OUT_OF_MEMORY;
  if (p && buffer)
    code = mirvo::perform(h, p, buffer);
  else
    mirvo::trace_info(h, "Stopped: out of memory\n");
  free(buffer);
  free(p);
  // A failed transfer's body bytes still go out; a complete one's are out
  // already, before its verdict.
  if (!h->write)
    mirvo::stdout_body_flush();
  return code;
}

void mirvo_easy_cleanup(MIRVO *h) {
  if (!h)
    return;
  free(h->url);
  free(h->ca_file);
  free(h);
}

} // extern "C"
