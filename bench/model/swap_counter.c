/* Preloaded into the real program by walk_fps: one line on standard error
   per buffer swap, "swap <count> <monotonic seconds>", then the real swap's
   work is already done. With QUORIN_EXIT_AT_SWAP=N set, the process ends
   at swap N, so that callgrind counts the start-up to that frame; with
   QUORIN_DUMP_SWAP=PATH it first writes the frame of that swap to PATH
   (a binary PPM), to compare frames pixel for pixel. */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <time.h>

static void dumpFrame(const char* path) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int w = viewport[2], h = viewport[3];
  unsigned char* rgb = malloc((size_t)w * h * 3);
  FILE* out = fopen(path, "wb");
  if (rgb && out) {
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    fprintf(out, "P6\n%d %d\n255\n", w, h);
    for (int y = h - 1; y >= 0; --y) fwrite(rgb + (size_t)y * w * 3, 1, (size_t)w * 3, out);
  }
  if (out) fclose(out);
  free(rgb);
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  static void (*real)(Display*, GLXDrawable);
  static long count;
  struct timespec now;
  if (!real) real = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
  const char* exitAt = getenv("QUORIN_EXIT_AT_SWAP");
  const char* dump = getenv("QUORIN_DUMP_SWAP");
  if (exitAt && dump && atol(exitAt) == count + 1) dumpFrame(dump);
  real(display, drawable);
  clock_gettime(CLOCK_MONOTONIC, &now);
  fprintf(stderr, "swap %ld %.6f\n", ++count, (double)now.tv_sec + (double)now.tv_nsec * 1e-9);
  if (exitAt && atol(exitAt) == count) _exit(0);
}
