/* Preloaded into the real program by walk_fps: one line on standard error
   per buffer swap, "swap <count> <monotonic seconds>", then the real swap's
   work is already done. */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  static void (*real)(Display*, GLXDrawable);
  static long count;
  struct timespec now;
  if (!real) real = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
  real(display, drawable);
  clock_gettime(CLOCK_MONOTONIC, &now);
  fprintf(stderr, "swap %ld %.6f\n", ++count, (double)now.tv_sec + (double)now.tv_nsec * 1e-9);
}
