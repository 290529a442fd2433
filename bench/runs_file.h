/* The runs file that relief-bench --write-runs makes and the yardstick programs read
 * (cairo-text, floor-render): a first line "width height r g b" (the client area and its
 * background), then one run per line, its kRunFields fields separated by tabs: x, y, angle
 * in radians, r, g, b, the clip's left, top, right and bottom, family, bold (0/1), italic
 * (0/1), em size, ascent, face file, text. x, y is the top-left corner of the run's first
 * cell in the client area; a turned run turns about it. */

#ifndef RELIEF_BENCH_RUNS_FILE_H
#define RELIEF_BENCH_RUNS_FILE_H

#include <stdio.h>

enum {
  kRunFields = 17,
  kRunX = 0,
  kRunY,
  kRunAngle,
  kRunR,
  kRunG,
  kRunB,
  kRunClipLeft,
  kRunClipTop,
  kRunClipRight,
  kRunClipBottom,
  kRunFamily,
  kRunBold,
  kRunItalic,
  kRunEm,
  kRunAscent,
  kRunFaceFile,
  kRunText
};

typedef struct {
  int Width, Height;
  int R, G, B;
} RunsHeader;

/* The command line "PROGRAM RUNS OUT.png": opens RUNS and reads its first line. Prints the
 * usage or the fault and returns NULL when either fails. */
FILE* OpenRuns(int argc, char** argv, const char* program, RunsHeader* header);

/* Splits a run's line in place into its kRunFields fields (the text runs to the line's
 * end). Returns 1, or 0 for a line that does not hold them all. */
int SplitRun(char* line, char** field);

#endif
