#include "engine/platform/lazy_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

std::mutex gLoading;

// The first call of a lazily bound function lands here, with its library's index in r10 and the
// function's in r11. The caller's argument registers (and rax, the count of vector arguments of a
// variadic call) are kept across the lookup, and the jump then goes on to the real function as if
// it had been called directly: its return goes straight back to the caller.
asm(R"(
    .text
    .globl crashdoll_lazy_first_call
    .hidden crashdoll_lazy_first_call
    .type crashdoll_lazy_first_call,@function
crashdoll_lazy_first_call:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %rax
    pushq %r11
    subq $128, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    movl %r10d, %edi
    movl %r11d, %esi
    call crashdoll_lazy_resolve
    movq %rax, %r10
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $128, %rsp
    popq %r11
    popq %rax
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    popq %rbp
    jmp *%r10
)");

} // namespace

// Loads the library on its first use and binds the one function asked for. A library or function
// that cannot be found ends the program with the message the program loader would have given at
// start: there is nothing sensible to return to a caller that expects the function to exist.
extern "C" __attribute__((visibility("hidden"))) void* crashdoll_lazy_resolve(unsigned library,
                                                                              unsigned index) {
    const std::lock_guard<std::mutex> lock(gLoading);
    static std::vector<void*> handles(engine::kLazyLibraryCount, nullptr);
    const engine::LazyLibrary& lib = engine::kLazyLibraries[library];
    if (!handles[library]) {
        handles[library] = dlopen(lib.soname, RTLD_LAZY | RTLD_LOCAL);
        if (!handles[library]) {
            std::fprintf(stderr, "crashdoll: error while loading shared libraries: %s\n", dlerror());
            std::_Exit(127);
        }
    }
    void* function = dlsym(handles[library], lib.names[index]);
    if (!function) {
        std::fprintf(stderr, "crashdoll: %s has no function %s\n", lib.soname, lib.names[index]);
        std::_Exit(127);
    }
    __atomic_store_n(&lib.table[index], function, __ATOMIC_RELEASE);
    return function;
}
