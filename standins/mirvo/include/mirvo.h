/* mirvo: a small URL transfer library. One handle, one HTTP/1.1 GET over
 * TCP or TLS, with an optional debug callback that sees every message and
 * every block sent and received. */
#ifndef MIRVO_H
#define MIRVO_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct mirvo_handle MIRVO;

/* Tags of the debug callback's blocks. */
typedef enum {
  MIRVOINFO_TEXT = 0,     /* informational text, NUL-terminated, ends in a newline */
  MIRVOINFO_HEADER_IN,    /* one line of the response head, with its line end; last, the
                             part of a line the response stopped in */
  MIRVOINFO_HEADER_OUT,   /* the request head once sent, as far as it went */
  MIRVOINFO_DATA_IN,      /* bytes after the head, as received (chunk framing included) */
  MIRVOINFO_DATA_OUT,     /* request body (never sent by a GET) */
  MIRVOINFO_SSL_DATA_IN,  /* one TLS message or record header received */
  MIRVOINFO_SSL_DATA_OUT, /* one TLS message or record header sent */
  MIRVOINFO_END
} mirvo_infotype;

typedef enum {
  MIRVOE_OK = 0,
  MIRVOE_BAD_ARGUMENT, /* null handle, unknown option, missing URL */
  MIRVOE_OUT_OF_MEMORY,
  MIRVOE_UNSUPPORTED_SCHEME, /* not http or https; https in a build without TLS */
  MIRVOE_BAD_URL,
  MIRVOE_RESOLVE, /* the host name could not be resolved */
  MIRVOE_CONNECT, /* no address accepted the connection */
  MIRVOE_TIMEOUT, /* connect, idle or head timeout */
  MIRVOE_SEND,
  MIRVOE_RECV,
  MIRVOE_BAD_RESPONSE, /* malformed status line, header, length or chunk; a transfer coding
                          other than chunked; a transfer coding in an HTTP/1.0 response or
                          beside a Content-Length; an unasked switch of protocols (101) */
  MIRVOE_HEAD_TOO_LARGE,
  MIRVOE_PARTIAL,    /* the connection closed before the response was complete, or a
                        TLS connection ended without close_notify */
  MIRVOE_WRITE,      /* the body could not be delivered */
  MIRVOE_TLS,        /* TLS could not be set up or its handshake failed */
  MIRVOE_PEER_VERIFY /* the server's certificate or name did not pass the check */
} MIRVOcode;

typedef enum {
  MIRVOOPT_URL = 1,            /* const char *: [http://|https://]host[:port][/path] */
  MIRVOOPT_VERBOSE,            /* long: non-zero calls the debug callback */
  MIRVOOPT_DEBUGFUNCTION,      /* mirvo_debug_callback */
  MIRVOOPT_DEBUGDATA,          /* void *: handed back as userp */
  MIRVOOPT_WRITEFUNCTION,      /* mirvo_write_callback; null writes the body to stdout */
  MIRVOOPT_WRITEDATA,          /* void *: handed back to the write callback */
  MIRVOOPT_CONNECT_TIMEOUT_MS, /* long: connect and TLS handshake, default 10000 */
  MIRVOOPT_IDLE_TIMEOUT_MS,    /* long: longest wait for the peer, default 30000 */
  MIRVOOPT_CAINFO,             /* const char *: PEM file of the only CAs trusted; null: the
                                  default store (SSL_CERT_FILE, SSL_CERT_DIR or the system's;
                                  on Windows the ROOT and CA system stores) */
  MIRVOOPT_SSL_VERIFYPEER,     /* long: 0 accepts any certificate for any name (said in an
                                  info text); default 1 */
  MIRVOOPT_HEAD_TIMEOUT_MS     /* long: from the first byte of the request to the end of the
                                  response head, interim heads included; default 60000. The
                                  body has no such limit, only the idle timeout. */
} mirvo_option;
/* The timeouts are milliseconds, counted on a monotonic clock whatever
   signals the host gets; a value below 1 is taken as 1, one above a day as
   a day. Resolving the host's name comes before them all and is bounded
   only by the system's resolver. */

/* Called, when verbose, with every block of the transfer in the order it
   happens; data is valid only during the call; the return value is not
   looked at. */
typedef int (*mirvo_debug_callback)(MIRVO *handle, mirvo_infotype type, char *data, size_t size,
                                    void *userp);

/* Takes size bytes of the decoded body; returning anything else stops the
 * transfer with MIRVOE_WRITE. */
typedef size_t (*mirvo_write_callback)(char *data, size_t size, void *userp);

/* A new handle with the defaults above, or null when memory runs out. */
MIRVO *mirvo_easy_init(void);

/* Sets one option; option is a mirvo_option (an int here because it comes
   before the "..."), followed by a value of the type its comment names.
   Strings (MIRVOOPT_URL, MIRVOOPT_CAINFO) are copied: the caller's text may
   go once the call returns; a null one unsets the option. Pointers and
   callbacks are kept as given. MIRVOE_BAD_ARGUMENT for a null handle or an
   unknown option, MIRVOE_OUT_OF_MEMORY when a copy could not be made (the
   option then keeps its old value), else MIRVOE_OK. */
MIRVOcode mirvo_easy_setopt(MIRVO *handle, int option, ...);

/* Performs one transfer with the handle's options and returns when it is
   over: MIRVOE_OK once the whole response was read and its body delivered
   (whatever the HTTP status), else the failure. Through the debug
   callback, when verbose: an info text for each step (resolving,
   connecting, the TLS handshake and the certificate's check) and the
   blocks of every request and response byte as they go and come; the last
   info text is the verdict, "Transfer complete..." or "Stopped: " with the
   reason. The decoded body goes to the write callback, or standard output,
   which is flushed before the verdict. The handle may perform again. */
MIRVOcode mirvo_easy_perform(MIRVO *handle);

/* Frees the handle and its copies; null is ignored. No callback comes
   after it. */
void mirvo_easy_cleanup(MIRVO *handle);

#ifdef __cplusplus
}
#endif

#endif
