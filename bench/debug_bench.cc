// Tracing a 64 MB body over loopback, and the dump alone on the same
// blocks, against a plain form of the same format that writes one byte at a
// time with a formatted print. Checks that both write identical bytes. Then
// the same body traced over TLS against plain HTTP, from the TLS server
// thread of the tests and, where nginx is installed, from nginx.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <mirvo.h>

#include "dump.h"
#include "loopback_server.h"
#include "run_program.h"
#include "test_body.h"
#include "test_certs.h"
#include "tls_server.h"
#include "trace.h"
#include "transfer.h"
#include "web_servers.h"
#include "whole_file.h"

namespace {

// The same format, written the plain way.
void plain_dump(const char *text, FILE *stream, const unsigned char *ptr, size_t size, char nohex) {
  size_t width = nohex ? 64 : 16;
  fprintf(stream, "%s, %zu bytes (0x%zx)\n", text, size, size);
  for (size_t i = 0; i < size; i += width) {
    fprintf(stream, "%04zx: ", i);
    if (!nohex) {
      for (size_t c = 0; c < width; c++) {
        if (i + c < size)
          fprintf(stream, "%02x ", ptr[i + c]);
        else
          fputs("   ", stream);
      }
    }
    for (size_t c = 0; c < width && i + c < size; c++) {
      if (nohex && i + c + 1 < size && ptr[i + c] == 0x0d && ptr[i + c + 1] == 0x0a) {
        i += c + 2 - width;
        break;
      }
      fprintf(stream, "%c", (ptr[i + c] >= 0x20 && ptr[i + c] < 0x80) ? ptr[i + c] : '.');
      if (nohex && i + c + 2 < size && ptr[i + c + 1] == 0x0d && ptr[i + c + 2] == 0x0a) {
        i += c + 3 - width;
        break;
      }
    }
    fputc('\n', stream);
  }
  fflush(stream);
}

double now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

std::string make_body(size_t size) {
  std::string body;
  body.reserve(size + 256);
  unsigned seed = 12345;
  while (body.size() < size) {
    seed = seed * 1103515245 + 12345;
    unsigned kind = (seed >> 16) % 10;
    if (kind < 7) {
      // A text line of 10 to 120 bytes with CR LF.
      size_t n = 10 + (seed >> 8) % 111;
      for (size_t i = 0; i < n; i++)
        body += static_cast<char>('a' + (i * 7 + (seed >> 4)) % 26);
      body += "\r\n";
    } else {
      // Binary: controls, high bytes, lone CR and LF.
      for (int i = 0; i < 48; i++) {
        seed = seed * 1103515245 + 12345;
        body += static_cast<char>(seed >> 16);
      }
    }
  }
  body.resize(size);
  return body;
}

// Every transfer gets a server of its own on loopback, which answers with
// the whole response and waits for the client to hang up, as a kept-alive
// server would: the client finishes on the length.
void start_plain_server(loopback_server *server, const std::string &response) {
  if (!server_listen(server)) {
    perror("listen");
    exit(1);
  }
  server_script script;
  script.pieces = {response};
  script.hold_open = true;
  server_start(server, script);
}

void start_tls_server(tls_server *server, const std::string &response, const test_pki &pki) {
  tls_script script;
  script.cert = pki.good.cert;
  script.key = pki.good.key;
  script.pieces = {response};
  script.hold_open = true;
  if (!tls_server_start(server, script)) {
    perror("listen");
    exit(1);
  }
}

std::string url_of(int port, const char *scheme) {
  return scheme + std::string("127.0.0.1:") + std::to_string(port) + "/big";
}

struct block {
  mirvo_infotype type;
  std::string bytes;
};

int record(MIRVO *, mirvo_infotype type, char *data, size_t size, void *userp) {
  static_cast<std::vector<block> *>(userp)->push_back({type, std::string(data, size)});
  return 0;
}

size_t discard(char *, size_t size, void *) {
  return size;
}

void (*trace_dump)(const char *, FILE *, const unsigned char *, size_t, char) = dump;

// my_trace with the dump chosen above, for the plain traced run.
int switchable_trace(MIRVO *, mirvo_infotype type, char *data, size_t size, void *userp) {
  static const char *titles[] = {"",
                                 "<= Recv header",
                                 "=> Send header",
                                 "<= Recv data",
                                 "=> Send data",
                                 "<= Recv SSL data",
                                 "=> Send SSL data"};
  if (static_cast<unsigned>(type) > 6)
    return 0;
  if (type == MIRVOINFO_TEXT) {
    fprintf(stderr, "== Info: %s", data);
    return 0;
  }
  trace_dump(titles[type], stderr, reinterpret_cast<const unsigned char *>(data), size,
             static_cast<struct data *>(userp)->trace_ascii);
  return 0;
}

// The handshake's report of version and cipher, kept from the last TLS
// transfer; everything is handed on to my_trace.
std::string tls_connection;

int tls_noting_trace(MIRVO *h, mirvo_infotype type, char *data, size_t size, void *userp) {
  constexpr char prefix[] = "TLS connection: ";
  if (type == MIRVOINFO_TEXT && strncmp(data, prefix, sizeof prefix - 1) == 0)
    tls_connection.assign(data + sizeof prefix - 1, strcspn(data + sizeof prefix - 1, "\n"));
  return my_trace(h, type, data, size, userp);
}

double thread_cpu() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Wall time of one transfer; its CPU time in this thread (the client's
// share, without the server's) in *cpu when asked.
double transfer(const char *url, mirvo_debug_callback cb, void *cb_data, const char *ca = nullptr,
                double *cpu = nullptr) {
  MIRVO *h = mirvo_easy_init();
  if (ca)
    mirvo_easy_setopt(h, MIRVOOPT_CAINFO, ca);
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGFUNCTION, cb);
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGDATA, cb_data);
  mirvo_easy_setopt(h, MIRVOOPT_VERBOSE, 1L);
  mirvo_easy_setopt(h, MIRVOOPT_WRITEFUNCTION, discard);
  mirvo_easy_setopt(h, MIRVOOPT_URL, url);
  double t0 = now(), c0 = thread_cpu();
  MIRVOcode code = mirvo_easy_perform(h);
  double t = now() - t0;
  if (cpu)
    *cpu = thread_cpu() - c0;
  mirvo_easy_cleanup(h);
  if (code != MIRVOE_OK) {
    fprintf(stdout, "transfer failed: %d\n", static_cast<int>(code));
    exit(1);
  }
  return t;
}

// One transfer from a plain server of its own; the time as transfer's.
double plain_transfer(const std::string &response, mirvo_debug_callback cb, void *cb_data,
                      double *cpu = nullptr) {
  loopback_server server;
  start_plain_server(&server, response);
  double t = transfer(url_of(server.port, "").c_str(), cb, cb_data, nullptr, cpu);
  server_join(&server);
  return t;
}

std::string dump_all(const std::vector<block> &blocks, decltype(trace_dump) f, char nohex) {
  char *buf = nullptr;
  size_t len = 0;
  FILE *m = open_memstream(&buf, &len);
  for (const block &b : blocks)
    if (b.type == MIRVOINFO_DATA_IN)
      f("<= Recv data", m, reinterpret_cast<const unsigned char *>(b.bytes.data()), b.bytes.size(),
        nohex);
  fclose(m);
  std::string out(buf, len);
  free(buf);
  return out;
}

double time_dump(const std::vector<block> &blocks, decltype(trace_dump) f, char nohex, FILE *out,
                 size_t limit = static_cast<size_t>(-1)) {
  double t0 = now();
  size_t done = 0;
  for (const block &b : blocks) {
    if (b.type != MIRVOINFO_DATA_IN)
      continue;
    f("<= Recv data", out, reinterpret_cast<const unsigned char *>(b.bytes.data()), b.bytes.size(),
      nohex);
    done += b.bytes.size();
    if (done >= limit)
      break;
  }
  return now() - t0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// What TLS adds to the client's work at the least: decrypting the body in
// 16 KiB records with AES-128-GCM, each with its own nonce, and copying the
// plain text out to the caller's buffer, as a TLS read does.
double time_decrypt(const std::string &data) {
  EVP_CIPHER_CTX *c = EVP_CIPHER_CTX_new();
  unsigned char key[16] = {1}, iv[12] = {2};
  constexpr size_t record = 16384;
  std::vector<unsigned char> plain(record), out(1 << 16);
  EVP_DecryptInit_ex(c, EVP_aes_128_gcm(), nullptr, key, iv);
  double t0 = now();
  size_t at = 0;
  for (size_t i = 0; i < data.size(); i += record) {
    size_t n = std::min(record, data.size() - i);
    iv[11]++;
    EVP_DecryptInit_ex(c, nullptr, nullptr, nullptr, iv);
    int len = 0;
    EVP_DecryptUpdate(c, plain.data(), &len,
                      reinterpret_cast<const unsigned char *>(data.data()) + i,
                      static_cast<int>(n));
    if (at + n > out.size())
      at = 0;
    memcpy(out.data() + at, plain.data(), n);
    at += n;
  }
  double t = now() - t0;
  EVP_CIPHER_CTX_free(c);
  return t;
}

} // namespace

// usage: debug_bench [MiB], or debug_bench --write-body FILE [MiB] to write
// the body alone, for bench/debug_nginx.sh.
int main(int argc, char **argv) {
  bool write_body = argc > 2 && strcmp(argv[1], "--write-body") == 0;
  int size_arg = write_body ? 3 : 1;
  size_t mb = argc > size_arg ? static_cast<size_t>(atoi(argv[size_arg])) : 64;
  size_t size = mb << 20;
  std::string body = make_body(size);
  if (write_body)
    return kit_test::write_file(argv[2], body) ? 0 : 1;
  std::string response =
      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n" + body;

  // Plain and TLS runs alternate, several of each, and the medians are
  // compared: a shared machine's load then weighs on both alike.
  constexpr int pairs = 5;

  // 1. The blocks as the library hands them over.
  std::vector<block> blocks;
  double t_record = plain_transfer(response, record, &blocks);
  size_t data_blocks = 0, data_bytes = 0;
  for (const block &b : blocks)
    if (b.type == MIRVOINFO_DATA_IN) {
      data_blocks++;
      data_bytes += b.bytes.size();
    }

  // 2. The program traced end to end: its main, standard error and output
  // on /dev/null (standard error unbuffered, as always).
  fflush(stdout);
  int saved_err = dup(2), saved_out = dup(1);
  int null_fd = open("/dev/null", O_WRONLY);
  dup2(null_fd, 2);
  dup2(null_fd, 1);
  loopback_server program_server;
  start_plain_server(&program_server, response);
  double t0 = now();
  int status = debug_transfer(url_of(program_server.port, "").c_str());
  double t_program = now() - t0;
  server_join(&program_server);

  // 3. The same transfer traced with the plain dump; standard error gets a
  // buffer here, or the plain form would make one system call per byte.
  static char err_buffer[65536];
  setvbuf(stderr, err_buffer, _IOFBF, sizeof err_buffer);
  struct data config = {1};
  trace_dump = plain_dump;
  double t_plain_traced = plain_transfer(response, switchable_trace, &config);
  trace_dump = dump;
  double t_fast_buffered = plain_transfer(response, switchable_trace, &config);
  fflush(stderr);
  setvbuf(stderr, nullptr, _IONBF, 0);

  // 4. Over TLS against plain HTTP, both traced by the program's callback
  // on its unbuffered standard error.
  test_pki pki;
  if (!make_test_pki(&pki)) {
    dup2(saved_out, 1);
    fprintf(stdout, "no test certificates could be made\n");
    return 1;
  }
  // nginx serves the body as a file from a process of its own, with the
  // TLS version and cipher it chooses by default (printed below).
  web_server nginx;
  std::string nginx_root, nginx_why = "nginx is not installed";
  bool have_nginx = false;
  if (nginx_available()) {
    nginx_root = kit_test::make_temp_dir();
    have_nginx = !nginx_root.empty() && kit_test::write_file(nginx_root + "/big", body) &&
                 start_nginx(&nginx, nginx_root, pki.good.cert, pki.good.key, &nginx_why);
  }
  std::string tls_of_thread, tls_of_nginx;
  std::vector<double> walls_http, walls_https, cpus_http, cpus_https, walls_nginx, cpus_nginx;
  for (int k = 0; k < pairs; k++) {
    double cpu = 0;
    walls_http.push_back(plain_transfer(response, my_trace, &config, &cpu));
    cpus_http.push_back(cpu);
    tls_server server;
    start_tls_server(&server, response, pki);
    walls_https.push_back(transfer(url_of(server.port, "https://").c_str(), tls_noting_trace,
                                   &config, pki.ca.c_str(), &cpu));
    tls_server_join(&server);
    cpus_https.push_back(cpu);
    tls_of_thread = tls_connection;
    if (have_nginx) {
      walls_nginx.push_back(transfer(url_of(nginx.port, "https://").c_str(), tls_noting_trace,
                                     &config, pki.ca.c_str(), &cpu));
      cpus_nginx.push_back(cpu);
      tls_of_nginx = tls_connection;
    }
  }
  if (have_nginx)
    stop_web_server(&nginx);
  kit_test::remove_tree(nginx_root);
  double t_plain_http = median(walls_http), t_https = median(walls_https);
  double c_plain_http = median(cpus_http), c_https = median(cpus_https);
  remove_test_pki(&pki);
  dup2(saved_err, 2);
  dup2(saved_out, 1);

  // 5. The dump alone on the recorded blocks, to /dev/null.
  FILE *null_file = fopen("/dev/null", "w");
  double d_text = time_dump(blocks, dump, 1, null_file);
  double p_text = time_dump(blocks, plain_dump, 1, null_file);
  double d_hex = time_dump(blocks, dump, 0, null_file);
  double p_hex = time_dump(blocks, plain_dump, 0, null_file);
  setvbuf(null_file, nullptr, _IONBF, 0);
  double d_text_unbuf = time_dump(blocks, dump, 1, null_file);
  double p_text_unbuf_1mb = time_dump(blocks, plain_dump, 1, null_file, 1 << 20);
  double t_decrypt = time_decrypt(body);
  size_t first_mb = 0;
  for (const block &b : blocks)
    if (b.type == MIRVOINFO_DATA_IN && first_mb < (1u << 20))
      first_mb += b.bytes.size();
  fclose(null_file);

  // 6. Identical bytes.
  bool same_text = dump_all(blocks, dump, 1) == dump_all(blocks, plain_dump, 1);
  bool same_hex = dump_all(blocks, dump, 0) == dump_all(blocks, plain_dump, 0);

  double m = static_cast<double>(data_bytes) / (1 << 20);
  printf("body %zu MiB in %zu data blocks (record-only transfer %.3f s)\n", mb, data_blocks,
         t_record);
  printf("program traced over loopback, stderr unbuffered: %.3f s (%.0f MiB/s), exit %d\n",
         t_program, m / t_program, status);
  printf("traced over loopback, stderr buffered: dump %.3f s, plain %.3f s, ratio %.1fx\n",
         t_fast_buffered, t_plain_traced, t_plain_traced / t_fast_buffered);
  printf("dump alone, text-only: dump %.3f s (%.0f MiB/s), plain %.3f s (%.0f MiB/s), %.1fx\n",
         d_text, m / d_text, p_text, m / p_text, p_text / d_text);
  printf("dump alone, hexadecimal: dump %.3f s (%.0f MiB/s), plain %.3f s (%.0f MiB/s), %.1fx\n",
         d_hex, m / d_hex, p_hex, m / p_hex, p_hex / d_hex);
  printf("dump alone, unbuffered stream: dump %.3f s (%.0f MiB/s); plain %.0f MiB/s on the first "
         "%.2f MiB\n",
         d_text_unbuf, m / d_text_unbuf,
         (static_cast<double>(first_mb) / (1 << 20)) / p_text_unbuf_1mb,
         static_cast<double>(first_mb) / (1 << 20));
  printf("traced, stderr unbuffered, median of %d each: https %.3f s, http %.3f s, ratio %.2fx "
         "(goal at most 1.3x)\n",
         pairs, t_https, t_plain_http, t_https / t_plain_http);
  printf("the same, client thread CPU: https %.3f s, http %.3f s, ratio %.2fx\n", c_https,
         c_plain_http, c_https / c_plain_http);
  printf("  https from the TLS server thread: %s\n", tls_of_thread.c_str());
  if (have_nginx) {
    double t_nginx = median(walls_nginx), c_nginx = median(cpus_nginx);
    printf("https from nginx, the same runs: %.3f s, ratio to http %.2fx; client thread CPU "
           "%.3f s, %.2fx\n",
           t_nginx, t_nginx / t_plain_http, c_nginx, c_nginx / c_plain_http);
    printf("  https from nginx: %s\n", tls_of_nginx.c_str());
  } else {
    printf("https from nginx: not run (%s)\n", nginx_why.c_str());
  }
  printf("decrypting the body alone (AES-128-GCM, 16 KiB records, copied out): %.3f s "
         "(%.0f MiB/s); http plus this: %.2fx\n",
         t_decrypt, m / t_decrypt, (t_plain_http + t_decrypt) / t_plain_http);
  printf("identical bytes: text-only %s, hexadecimal %s\n", same_text ? "yes" : "NO",
         same_hex ? "yes" : "NO");
  return same_text && same_hex && status == 0 ? 0 : 1;
}
