/*
 * Counts the allocations of one thread while its flag is up. The allocation calls, or under
 * AddressSanitizer the sanitizer's hook, go through countOne, which adds to a process-wide total
 * only if the calling thread's flag is set. start zeroes that total and raises the flag; stop
 * lowers the flag and returns the total. As the total is shared, a start on a second thread would
 * also wipe the first thread's count.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTA_COUNT_THROUGH_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELTA_COUNT_THROUGH_SANITIZER 1
#endif

namespace {

// Plain thread-local data (no constructor), so that reading it inside malloc
// allocates nothing itself.
thread_local bool counting = false;
std::atomic<long> counted{0};

void countOne() {
    if (counting) counted.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#if defined(VELTA_COUNT_THROUGH_SANITIZER)

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                          void (*)(const volatile void*));

namespace {

void onAllocate(const volatile void*, size_t) { countOne(); }
void onFree(const volatile void*) {}

}  // namespace

void allocationcounter::start() {
    // A function-local static is initialised once, so later calls to start do not register the
    // hooks a second time.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onAllocate, onFree) != 0;
    (void)installed;
    counted.store(0);
    counting = true;
}

#else

// glibc's own allocator under its exported second names: the program's
// malloc counts, then hands over. free needs no counting and stays glibc's.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* old, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size) {
    countOne();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    countOne();
    return __libc_calloc(count, size);
}
void* realloc(void* old, size_t size) {
    countOne();
    return __libc_realloc(old, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    countOne();
    return __libc_memalign(alignment, size);
}
void* memalign(size_t alignment, size_t size) {
    countOne();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    countOne();
    // With 8-byte pointers 24 is refused although it is a multiple of 8: 24 & 23 is 16, so it is
    // no power of two.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}

void allocationcounter::start() {
    counted.store(0);
    counting = true;
}

#endif

long allocationcounter::stop() {
    counting = false;
    return counted.load();
}
