// Sanitizer settings of the unit test program, under AddressSanitizer or
// ThreadSanitizer. A request for more than 1 GiB fails as it would in the host's
// 32-bit process, and a failed request gives null rather than ending the program,
// so the reader's answer to a huge name count can be tested.
#if defined(__SANITIZE_ADDRESS__)
#define KEEPER_TESTS_WITH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEEPER_TESTS_WITH_ASAN 1
#endif
#endif

#ifdef KEEPER_TESTS_WITH_ASAN
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=1024";
}
#endif

#if defined(__SANITIZE_THREAD__)
#define KEEPER_TESTS_WITH_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KEEPER_TESTS_WITH_TSAN 1
#endif
#endif

#ifdef KEEPER_TESTS_WITH_TSAN
extern "C" const char* __tsan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=1024";
}
#endif
