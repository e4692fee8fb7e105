/* Spawns a program COUNT times, one run after the other, and prints the
   median wall time of one spawn-and-wait in microseconds.
   usage: spawn_median COUNT PROGRAM [ARG...]; the environment is passed on,
   the program's standard output and error go to /dev/null (what it writes
   then costs what a write there costs, and stays out of the figure), and
   every run must exit with status 0. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>

extern char **environ;

static int compare_doubles(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: spawn_median COUNT PROGRAM [ARG...]\n");
    return 2;
  }
  int count = atoi(argv[1]);
  if (count < 1)
    return 2;
  double *times = malloc(sizeof *times * count);
  if (!times)
    return 2;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0 ||
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) != 0 ||
      posix_spawn_file_actions_adddup2(&actions, 1, 2) != 0) {
    fprintf(stderr, "spawn_median: cannot set up the standard streams\n");
    return 2;
  }
  for (int i = 0; i < count; ++i) {
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid;
    if (posix_spawn(&pid, argv[2], &actions, NULL, argv + 2, environ) != 0) {
      perror("posix_spawn");
      return 2;
    }
    int status;
    if (waitpid(pid, &status, 0) < 0) {
      perror("waitpid");
      return 2;
    }
    // A run that failed did not do the work being timed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fprintf(stderr, "spawn_median: %s did not exit with status 0\n", argv[2]);
      return 2;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    times[i] = (end.tv_sec - start.tv_sec) * 1e6 + (end.tv_nsec - start.tv_nsec) / 1e3;
  }
  qsort(times, count, sizeof *times, compare_doubles);
  double median = count % 2 ? times[count / 2] : (times[count / 2 - 1] + times[count / 2]) / 2;
  printf("%.1f\n", median);
  posix_spawn_file_actions_destroy(&actions);
  free(times);
  return 0;
}
