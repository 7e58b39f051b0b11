/*
 * Holds the replaceable alert hook, which starts as a modal toolkit box.
 */
#include "app/file_alert.h"

#include <FL/fl_ask.H>

namespace {

// The fixed "%s" keeps a '%' in a file name literal.
void toolkitAlert(const char* message) { fl_alert("%s", message); }

}  // namespace

void (*fileAlert)(const char* message) = toolkitAlert;
