/* cairo-text: the plain program that relief-render's whole-process time is compared
 * with. It draws text runs with cairo's toy font API (faces found through fontconfig)
 * and writes the image with cairo's PNG writer.
 *
 *   cairo-text RUNS OUT.png
 *
 * RUNS is the file relief-bench --write-runs makes (bench/runs_file.h). Each
 * run is drawn in its family, size and colour with its first cell's top-left corner at
 * (x, y), turned about that point; the clip and the face file are not used. */

#include <cairo.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runs_file.h"

int main(int argc, char** argv) {
  RunsHeader header;
  FILE* in = OpenRuns(argc, argv, "cairo-text", &header);
  if (!in) return 2;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, header.Width, header.Height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, header.R / 255.0, header.G / 255.0, header.B / 255.0);
  cairo_paint(cr);

  char line[1024];
  while (fgets(line, sizeof line, in)) {
    char* field[kRunFields];
    if (!SplitRun(line, field)) continue;
    cairo_save(cr);
    cairo_translate(cr, atof(field[kRunX]), atof(field[kRunY]));
    cairo_rotate(cr, -atof(field[kRunAngle]));
    cairo_set_source_rgb(cr, atoi(field[kRunR]) / 255.0, atoi(field[kRunG]) / 255.0, atoi(field[kRunB]) / 255.0);
    cairo_select_font_face(cr, field[kRunFamily],
                           atoi(field[kRunItalic]) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           atoi(field[kRunBold]) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, atof(field[kRunEm]));
    cairo_move_to(cr, 0, atof(field[kRunAscent]));
    cairo_show_text(cr, field[kRunText]);
    cairo_restore(cr);
  }
  fclose(in);
  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(surface, argv[2]);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    fprintf(stderr, "%s: %s\n", argv[2], cairo_status_to_string(status));
    return 2;
  }
  return 0;
}
