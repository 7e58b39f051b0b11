#pragma once

// The cores this process may run on: its CPU affinity (taskset, a
// container's CPU set), else the machine's; at least 1.
int usableCores();
