/*
 * The guard keeps what uselocale() returned, the thread's previous locale, so nested guards must
 * end in reverse order.
 */
#include "common/c_locale.h"

#include <cassert>

locale_t cLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  assert(c != static_cast<locale_t>(0) && "the C locale always exists");
  return c;
}

ScopedCLocale::ScopedCLocale() : previous_(uselocale(cLocale())) {}

ScopedCLocale::~ScopedCLocale() { uselocale(previous_); }
