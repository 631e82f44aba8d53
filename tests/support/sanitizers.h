// What a test needs to know of the sanitizer that its build runs under.
#pragma once

namespace support {

#if defined(__SANITIZE_THREAD__)
inline constexpr bool THREAD_CHECKED = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool THREAD_CHECKED = true;
#else
inline constexpr bool THREAD_CHECKED = false;
#endif
#else
inline constexpr bool THREAD_CHECKED = false;
#endif

}  // namespace support

// A death test forks the test's process, threads and all, and the thread checker stops such a child as soon as it
// starts a thread of its own, as a program's exit list and file writers do.
#define SKIP_FORKED_THREADS_UNDER_THREAD_CHECKER()                                                                \
    if (support::THREAD_CHECKED)                                                                                  \
    GTEST_SKIP() << "the thread checker stops a child that fork made of a process with threads once it starts a " \
                    "thread"
