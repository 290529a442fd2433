/*
 * Reads the header of a runs file, leaving the stream at the first run, and cuts run lines into
 * fields that point into the caller's buffer.
 */
#include "runs_file.h"

#include <string.h>

FILE* OpenRuns(int argc, char** argv, const char* program, RunsHeader* header) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s RUNS OUT.png\n", program);
    return NULL;
  }
  FILE* in = fopen(argv[1], "r");
  if (!in) {
    perror(argv[1]);
    return NULL;
  }
  RunsHeader h = {0, 0, 0, 0, 0};
  if (fscanf(in, "%d %d %d %d %d\n", &h.Width, &h.Height, &h.R, &h.G, &h.B) != 5 || h.Width <= 0 || h.Height <= 0) {
    fprintf(stderr, "%s: bad header\n", argv[1]);
    fclose(in);
    return NULL;
  }
  *header = h;
  return in;
}

int SplitRun(char* line, char** field) {
  char* p = line;
  for (int n = 0; n < kRunFields; ++n) {
    field[n] = p;
    char* end = strchr(p, n < kRunFields - 1 ? '\t' : '\n');
    /* A final line without a newline still passes, at n = 16; a tab missing before that gives 0. */
    if (!end) return n == kRunFields - 1;
    *end = '\0';
    p = end + 1;
  }
  return 1;
}
