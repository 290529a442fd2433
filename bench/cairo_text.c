/* cairo-text: the plain program that relief-render's whole-process time is compared
 * with. It draws text runs with cairo's toy font API (faces found through fontconfig)
 * and writes the image with cairo's PNG writer.
 *
 *   cairo-text RUNS OUT.png
 *
 * RUNS is the file relief-bench --write-runs makes (its format is described there). Each
 * run is drawn in its family, size and colour with its first cell's top-left corner at
 * (x, y), turned about that point; the clip and the face file are not used. */

#include <cairo.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: cairo-text RUNS OUT.png\n");
    return 2;
  }
  FILE* in = fopen(argv[1], "r");
  if (!in) {
    perror(argv[1]);
    return 2;
  }
  int width = 0, height = 0, br = 0, bg = 0, bb = 0;
  if (fscanf(in, "%d %d %d %d %d\n", &width, &height, &br, &bg, &bb) != 5 || width <= 0 || height <= 0) {
    fprintf(stderr, "%s: bad header\n", argv[1]);
    return 2;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, br / 255.0, bg / 255.0, bb / 255.0);
  cairo_paint(cr);

  char line[1024];
  while (fgets(line, sizeof line, in)) {
    enum { kFields = 17 };
    char* field[kFields];
    int n = 0;
    for (char* p = line; n < kFields; ++n) {
      field[n] = p;
      char* tab = strchr(p, n < kFields - 1 ? '\t' : '\n');
      if (!tab) {
        if (n == kFields - 1) ++n;
        break;
      }
      *tab = '\0';
      p = tab + 1;
    }
    if (n != kFields) continue;
    cairo_save(cr);
    cairo_translate(cr, atof(field[0]), atof(field[1]));
    cairo_rotate(cr, -atof(field[2]));
    cairo_set_source_rgb(cr, atoi(field[3]) / 255.0, atoi(field[4]) / 255.0, atoi(field[5]) / 255.0);
    cairo_select_font_face(cr, field[10], atoi(field[12]) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           atoi(field[11]) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, atof(field[13]));
    cairo_move_to(cr, 0, atof(field[14]));
    cairo_show_text(cr, field[16]);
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
