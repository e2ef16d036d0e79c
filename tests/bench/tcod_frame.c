// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
/* libtcod's OpenGL 2 renderer under the changed-frame workload of
 * frame_bench.cpp: 80 x 50 cells of 16 x 20 in a 1280 x 1024 window, 400
 * random cells (or as many as asked) changed per frame, no vsync. Prints
 * "wall_ms cpu_ms" per frame.
 *   tcod_frame_bench [frames] [cells changed per frame]
 */
#include <SDL.h>
#include <libtcod.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kColumns = 80, kRows = 50, kTileWidth = 16, kTileHeight = 20 };

static double Seconds(clockid_t clock) {
  struct timespec now;
  clock_gettime(clock, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

/* A made-up tileset: every code gets its own pattern of ink, so no font from
 * elsewhere is needed and no tile is blank. */
static TCOD_Tileset* MakeTileset(void) {
  TCOD_Tileset* tileset = TCOD_tileset_new(kTileWidth, kTileHeight);
  if (!tileset) return NULL;
  TCOD_ColorRGBA pixels[kTileWidth * kTileHeight];
  for (int code = 0; code < 256; ++code) {
    for (int y = 0; y < kTileHeight; ++y) {
      for (int x = 0; x < kTileWidth; ++x) {
        const int ink = code != 0 && code != 32 && ((x / 2 * 7 + y / 3 * 13 + code) % 5 < 2);
        const TCOD_ColorRGBA pixel = {255, 255, 255, ink ? 255 : 0};
        pixels[y * kTileWidth + x] = pixel;
      }
    }
    if (TCOD_tileset_set_tile_(tileset, code, pixels) < 0) return NULL;
  }
  return tileset;
}

/* base/random.cpp's generator from seed 12345, as frame_bench.cpp draws it:
 * retyped in C, since this program links libtcod and none of our modules. */
static unsigned state = 12345u;
static int Next(void) {
  state = state * 214013u + 2531011u;
  return (int)((state >> 16) & 0x7FFF);
}

static const TCOD_ColorRGB kEga[16] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
};

static void ChangeCell(TCOD_Console* console) {
  const int x = Next() % kColumns;
  const int y = Next() % kRows;
  const int code = Next() % 256;
  TCOD_console_put_char_ex(console, x, y, code, kEga[Next() % 16], kEga[Next() % 16]);
}

int main(int argc, char** argv) {
  const int frames = argc > 1 ? atoi(argv[1]) : 300;
  const int changed = argc > 2 ? atoi(argv[2]) : 400;
  if (frames < 1 || changed < 1) return 2;
  TCOD_Tileset* tileset = MakeTileset();
  if (!tileset) {
    fprintf(stderr, "no tileset\n");
    return 1;
  }
  TCOD_ContextParams params = {0};
  params.tcod_version = TCOD_COMPILEDVERSION;
  params.pixel_width = 1280;
  params.pixel_height = 1024;
  params.columns = kColumns;
  params.rows = kRows;
  params.renderer_type = TCOD_RENDERER_OPENGL2;
  params.tileset = tileset;
  params.vsync = 0;
  params.window_title = "tcod frame bench";
  TCOD_Context* context = NULL;
  if (TCOD_context_new(&params, &context) < 0) {
    fprintf(stderr, "no context: %s\n", TCOD_get_error());
    return 1;
  }
  TCOD_Console* console = TCOD_console_new(kColumns, kRows);
  for (int i = 0; i < kColumns * kRows; ++i) ChangeCell(console);
  TCOD_ViewportOptions* viewport = TCOD_viewport_new();
  viewport->keep_aspect = true;
  viewport->integer_scaling = true;
  /* Warm up: the first frames build textures and shaders. */
  for (int i = 0; i < 20; ++i) TCOD_context_present(context, console, viewport);
  const double wall = Seconds(CLOCK_MONOTONIC);
  const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  for (int frame = 0; frame < frames; ++frame) {
    for (int i = 0; i < changed; ++i) ChangeCell(console);
    TCOD_context_present(context, console, viewport);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
  }
  printf("%.3f %.3f\n", (Seconds(CLOCK_MONOTONIC) - wall) * 1000.0 / frames,
         (Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) * 1000.0 / frames);
  TCOD_viewport_delete(viewport);
  TCOD_console_delete(console);
  TCOD_context_delete(context);
  TCOD_tileset_delete(tileset);
  return 0;
}
