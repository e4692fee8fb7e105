// Every limit of a transfer holds in a host that gets signals all the time:
// an interval timer fires every few milliseconds, with and without
// SA_RESTART, while peers stall in each phase (connect, TLS handshake,
// head, body). Each run must end by its limit and a margin for a loaded
// machine; a wait that starts again after a signal never ends at all.
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <mirvo.h>
#include <ostream>
#include <pthread.h>
#include <string>
#include <sys/time.h>

#include "loopback_server.h"
#include "recorder.h"
#include "tls_server.h"

namespace {

volatile sig_atomic_t signals_seen = 0;

void count_signal(int) {
  signals_seen = signals_seen + 1;
}

// SIGALRM every interval_us on this process, handled with or without
// SA_RESTART, for as long as the record lives between the two calls.
struct timer_signals {
  struct sigaction old_action;
};

void start_timer_signals(timer_signals *t, long interval_us, bool restart) {
  struct sigaction action = {};
  action.sa_handler = count_signal;
  action.sa_flags = restart ? SA_RESTART : 0;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, &t->old_action);
  signals_seen = 0;
  itimerval every = {{0, interval_us}, {0, interval_us}};
  setitimer(ITIMER_REAL, &every, nullptr);
}

void stop_timer_signals(timer_signals *t) {
  itimerval off = {};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &t->old_action, nullptr);
}

int64_t now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

enum peer_kind { FULL_QUEUE, TLS_SILENT, TLS_TRICKLE, HEAD_SILENT, HEAD_TRICKLE, BODY_SILENT };

struct stall_case {
  const char *name;
  peer_kind peer;
  long connect_ms, idle_ms, head_ms;
  long limit_ms; // the one that must end the run
  const char *last_info;
};

void PrintTo(const stall_case &c, std::ostream *os) {
  *os << c.name;
}

// The peer of each kind, started with SIGALRM blocked so that its thread
// never takes the timer's signals: they all go to the transfer's thread.
struct peer {
  loopback_server plain;
  tls_server secure;
  full_listener full;
};

std::string start_peer(peer *p, peer_kind kind) {
  sigset_t alarm, old;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarm, &old);
  std::string url;
  std::string head =
      "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nX-Slow: " + std::string(300, 's') + "\r\n\r\n";
  server_script script;
  switch (kind) {
  case FULL_QUEUE:
    EXPECT_TRUE(full_listener_open(&p->full));
    url = "127.0.0.1:" + std::to_string(p->full.port);
    break;
  case TLS_SILENT:
  case TLS_TRICKLE:
    EXPECT_TRUE(tls_server_start(&p->secure, tls_script{.stall_handshake = kind == TLS_SILENT,
                                                        .trickle_handshake = kind == TLS_TRICKLE}));
    url = "https://127.0.0.1:" + std::to_string(p->secure.port);
    break;
  case HEAD_SILENT:
  case HEAD_TRICKLE:
  case BODY_SILENT:
    if (kind == HEAD_SILENT)
      script.stall = true;
    if (kind == HEAD_TRICKLE)
      script.pieces = bytewise(head);
    if (kind == BODY_SILENT)
      script.pieces = {head + "abc"};
    script.hold_open = true;
    script.pause_ms = 10;
    EXPECT_TRUE(server_listen(&p->plain));
    server_start(&p->plain, script);
    url = "127.0.0.1:" + std::to_string(p->plain.port);
    break;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return url + "/";
}

void stop_peer(peer *p) {
  full_listener_close(&p->full);
  tls_server_join(&p->secure);
  server_join(&p->plain);
}

class StalledPeer : public testing::TestWithParam<stall_case> {};

TEST_P(StalledPeer, EndsByItsLimitWhileSignalsArrive) {
  const stall_case &c = GetParam();
  // Time for a loaded machine to run the test, far below the peers' own
  // ten seconds of patience.
  const int64_t margin_ms = 1500;
  for (long interval_us : {1000L, 5000L}) {
    for (bool restart : {false, true}) {
      peer p;
      std::string url = start_peer(&p, c.peer);
      recorder rec;
      MIRVO *h = mirvo_easy_init();
      ASSERT_NE(h, nullptr);
      mirvo_easy_setopt(h, MIRVOOPT_DEBUGFUNCTION, record);
      mirvo_easy_setopt(h, MIRVOOPT_DEBUGDATA, &rec);
      mirvo_easy_setopt(h, MIRVOOPT_VERBOSE, 1L);
      mirvo_easy_setopt(h, MIRVOOPT_WRITEFUNCTION, keep_body);
      mirvo_easy_setopt(h, MIRVOOPT_WRITEDATA, &rec);
      mirvo_easy_setopt(h, MIRVOOPT_CONNECT_TIMEOUT_MS, c.connect_ms);
      mirvo_easy_setopt(h, MIRVOOPT_IDLE_TIMEOUT_MS, c.idle_ms);
      mirvo_easy_setopt(h, MIRVOOPT_HEAD_TIMEOUT_MS, c.head_ms);
      mirvo_easy_setopt(h, MIRVOOPT_URL, url.c_str());
      timer_signals timer;
      start_timer_signals(&timer, interval_us, restart);
      int64_t start = now_ms();
      MIRVOcode code = mirvo_easy_perform(h);
      int64_t took = now_ms() - start;
      int seen = signals_seen;
      stop_timer_signals(&timer);
      mirvo_easy_cleanup(h);
      stop_peer(&p);

      std::string run = std::string(restart ? "SA_RESTART" : "no SA_RESTART") + ", every " +
                        std::to_string(interval_us) + " us";
      EXPECT_EQ(code, MIRVOE_TIMEOUT) << run;
      EXPECT_EQ(last_info(rec), c.last_info) << run;
      EXPECT_GE(took, c.limit_ms) << run;
      EXPECT_LE(took, c.limit_ms + margin_ms) << run;
      // The waits were broken into, again and again.
      EXPECT_GE(seen, 20) << run;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, StalledPeer,
    testing::Values(
        stall_case{"ConnectToAFullQueue", FULL_QUEUE, 300, 5000, 5000, 300,
                   "Stopped: no connection to the server\n"},
        stall_case{"SilentInTheHandshake", TLS_SILENT, 5000, 300, 5000, 300,
                   "Stopped: TLS handshake: nothing received for 300 ms\n"},
        stall_case{"HandshakeThatTrickles", TLS_TRICKLE, 400, 5000, 5000, 400,
                   "Stopped: TLS handshake not done within the connect timeout of 400 ms\n"},
        stall_case{"SilentBeforeTheHead", HEAD_SILENT, 5000, 300, 5000, 300,
                   "Stopped: nothing received for 300 ms\n"},
        stall_case{"HeadThatTrickles", HEAD_TRICKLE, 5000, 300, 400, 400,
                   "Stopped: no complete response head within the head timeout of 400 ms\n"},
        stall_case{"SilentInTheBody", BODY_SILENT, 5000, 300, 5000, 300,
                   "Stopped: nothing received for 300 ms\n"}),
    [](const testing::TestParamInfo<stall_case> &info) { return std::string(info.param.name); });

} // namespace
