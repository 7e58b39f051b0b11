#pragma once

#include <functional>

// Processes that share one render on this machine. Call before any thread
// or GL context exists: each child is a fork of the caller.

// Runs job(0) .. job(count - 1), each in a child process of its own, all at
// once, and waits for them all. 0 when every job returned 0, else 1.
int runJobs(int count, const std::function<int(int index)>& job);
