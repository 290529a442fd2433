/* floor-render: the fastest program we know that makes relief-render's picture of the
 * demonstration form, the floor its whole-process time is measured against. Linked fully
 * statically, it opens each face file once with FreeType, lays the runs out from the
 * face's own hinted advances, draws them with cairo where relief-render draws them,
 * clipped as the labels clip them, and writes the image with libpng at zlib level 1 with
 * the Up filter on every row.
 *
 *   floor-render RUNS OUT.png
 *
 * RUNS is the file relief-bench --write-runs makes (bench/runs_file.h). */

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <math.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runs_file.h"

enum { kMaxGlyphs = 256, kMaxFaces = 8, kAsciiCache = 128 };

/* One face file, opened once; the advances of ASCII characters at the last em size. */
typedef struct {
  char* File;
  FT_Face Face;
  cairo_font_face_t* CairoFace;
  unsigned CacheEm;
  unsigned Index[kAsciiCache];
  int Advance[kAsciiCache];
  unsigned char Known[kAsciiCache];
} Face;

typedef struct {
  double X, Y, Angle, Em;
  double R, G, B;
  int ClipLeft, ClipTop, ClipRight, ClipBottom, Ascent;
  Face* Face;
  cairo_glyph_t* Glyphs;
  int GlyphCount;
} Run;

static FT_Library library;
static Face faces[kMaxFaces];
static int faceCount;

static Face* OpenFace(const char* file) {
  for (int i = 0; i < faceCount; ++i)
    if (strcmp(faces[i].File, file) == 0) return &faces[i];
  if (faceCount == kMaxFaces) return NULL;
  Face* f = &faces[faceCount];
  memset(f, 0, sizeof *f);
  if (FT_New_Face(library, file, 0, &f->Face) != 0) return NULL;
  f->File = strdup(file);
  f->CairoFace = cairo_ft_font_face_create_for_ft_face(f->Face, 0);
  ++faceCount;
  return f;
}

/* The next code point of UTF-8 text; a byte that starts no valid sequence gives U+FFFD. */
static unsigned NextCodePoint(const unsigned char** p) {
  const unsigned char* s = *p;
  unsigned c = *s++;
  int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (more < 0) {
    *p = s;
    return 0xFFFD;
  }
  if (more > 0) c &= 0x3Fu >> more;
  for (; more > 0; --more, ++s) {
    if ((*s & 0xC0) != 0x80) {
      *p = s;
      return 0xFFFD;
    }
    c = c << 6 | (*s & 0x3Fu);
  }
  *p = s;
  return c;
}

/* Lays a run's text out as relief-render does: each glyph's hinted advance at the em size,
 * rounded to whole pixels, the glyphs on the baseline. Runs are laid out before anything is
 * drawn, as cairo keeps the size it last gave the face. */
static int LayOut(Run* run, const char* text) {
  Face* f = run->Face;
  const unsigned em = (unsigned)run->Em;
  if (f->CacheEm != em) {
    if (FT_Set_Pixel_Sizes(f->Face, 0, em) != 0) return 0;
    f->CacheEm = em;
    memset(f->Known, 0, sizeof f->Known);
  }
  run->Glyphs = cairo_glyph_allocate(kMaxGlyphs);
  int x = 0, n = 0;
  for (const unsigned char* p = (const unsigned char*)text; *p && n < kMaxGlyphs;) {
    const unsigned c = NextCodePoint(&p);
    unsigned index;
    int advance = 0;
    if (c < kAsciiCache && f->Known[c]) {
      index = f->Index[c];
      advance = f->Advance[c];
    } else {
      index = FT_Get_Char_Index(f->Face, c);
      if (FT_Load_Glyph(f->Face, index, FT_LOAD_DEFAULT) == 0) advance = (int)((f->Face->glyph->advance.x + 32) >> 6);
      if (c < kAsciiCache) {
        f->Index[c] = index;
        f->Advance[c] = advance;
        f->Known[c] = 1;
      }
    }
    run->Glyphs[n].index = index;
    run->Glyphs[n].x = x;
    run->Glyphs[n].y = run->Ascent;
    x += advance;
    ++n;
  }
  run->GlyphCount = n;
  return 1;
}

static int WritePng(cairo_surface_t* surface, const char* path) {
  FILE* out = fopen(path, "wb");
  if (!out) return 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png ? png_create_info_struct(png) : NULL;
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  png_bytep row = malloc((size_t)width * 3);
  if (!info || !row || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    free(row);
    fclose(out);
    return 0;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_write_info(png, info);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < height; ++y) {
    const unsigned* in = (const unsigned*)(data + (size_t)y * (size_t)stride);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = (png_byte)(in[x] >> 16);
      row[3 * x + 1] = (png_byte)(in[x] >> 8);
      row[3 * x + 2] = (png_byte)in[x];
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  free(row);
  return fclose(out) == 0;
}

int main(int argc, char** argv) {
  RunsHeader header;
  FILE* in = OpenRuns(argc, argv, "floor-render", &header);
  if (!in) return 2;
  if (FT_Init_FreeType(&library) != 0) {
    fprintf(stderr, "floor-render: FreeType could not be initialised\n");
    return 2;
  }

  Run runs[64];
  int count = 0;
  char line[1024];
  for (int number = 2; fgets(line, sizeof line, in); ++number) {
    char* field[kRunFields];
    if (!SplitRun(line, field) || count == (int)(sizeof runs / sizeof runs[0])) {
      fprintf(stderr, "%s:%d: bad run\n", argv[1], number);
      return 2;
    }
    Run* run = &runs[count++];
    run->X = atof(field[kRunX]);
    run->Y = atof(field[kRunY]);
    run->Angle = atof(field[kRunAngle]);
    run->R = atoi(field[kRunR]) / 255.0;
    run->G = atoi(field[kRunG]) / 255.0;
    run->B = atoi(field[kRunB]) / 255.0;
    run->ClipLeft = atoi(field[kRunClipLeft]);
    run->ClipTop = atoi(field[kRunClipTop]);
    run->ClipRight = atoi(field[kRunClipRight]);
    run->ClipBottom = atoi(field[kRunClipBottom]);
    run->Em = atof(field[kRunEm]);
    run->Ascent = atoi(field[kRunAscent]);
    run->Face = OpenFace(field[kRunFaceFile]);
    if (!run->Face || !LayOut(run, field[kRunText])) {
      fprintf(stderr, "%s:%d: cannot open or size the face %s\n", argv[1], number, field[kRunFaceFile]);
      return 2;
    }
  }
  fclose(in);

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, header.Width, header.Height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, header.R / 255.0, header.G / 255.0, header.B / 255.0);
  cairo_paint(cr);
  /* Glyph positions are our own; cairo only renders the outlines. */
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  for (int i = 0; i < count; ++i) {
    Run* run = &runs[i];
    cairo_save(cr);
    cairo_rectangle(cr, run->ClipLeft, run->ClipTop, run->ClipRight - run->ClipLeft, run->ClipBottom - run->ClipTop);
    cairo_clip(cr);
    cairo_translate(cr, run->X, run->Y);
    if (run->Angle != 0) {
      /* As relief-render turns a run: about its start, each glyph's origin rounded to a
       * whole pixel of the form (halves up), the glyphs rendered unhinted. */
      cairo_rotate(cr, -run->Angle);
      const double cosine = cos(run->Angle), sine = sin(run->Angle);
      for (int g = 0; g < run->GlyphCount; ++g) {
        const double u = run->Glyphs[g].x, v = run->Glyphs[g].y;
        const double dx = floor(u * cosine + v * sine + 0.5), dy = floor(v * cosine - u * sine + 0.5);
        run->Glyphs[g].x = dx * cosine - dy * sine;
        run->Glyphs[g].y = dx * sine + dy * cosine;
      }
      cairo_font_options_t* turned = cairo_font_options_create();
      cairo_font_options_set_hint_metrics(turned, CAIRO_HINT_METRICS_OFF);
      cairo_font_options_set_hint_style(turned, CAIRO_HINT_STYLE_NONE);
      cairo_set_font_options(cr, turned);
      cairo_font_options_destroy(turned);
    }
    cairo_set_source_rgb(cr, run->R, run->G, run->B);
    cairo_set_font_face(cr, run->Face->CairoFace);
    cairo_set_font_size(cr, run->Em);
    cairo_show_glyphs(cr, run->Glyphs, run->GlyphCount);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  const int ok = WritePng(surface, argv[2]);
  cairo_surface_destroy(surface);
  if (!ok) {
    fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 2;
  }
  return 0;
}
