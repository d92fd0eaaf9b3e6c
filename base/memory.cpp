#include "base/memory.h"

#include "base/errors.h"
#include "resources/messages/base.h"

using kn::base::Fault;

#include <algorithm>
#include <cstdlib>
#include <cstring>

void* x_alloc(unsigned short size, short zero, short must)
{
    if (size == 0)
        kn::Fatal(Fault::EmptyBlock);
    void* block = zero ? std::calloc(1, size) : std::malloc(size);
    if (!block && must)
        kn::Fatal(Fault::CannotAllocate);
    return block;
}

void* x_realloc(void* block, unsigned short size, short must)
{
    // A size of 0 would free the block and look like a failure, after which the caller still owns it.
    void* resized = std::realloc(block, std::max<size_t>(size, 1));
    if (!resized && must)
        kn::Fatal(Fault::CannotResize);
    return resized;
}

void x_free(void* block)
{
    std::free(block);
}

void* _xalloc(unsigned short size, short zero, short must, const char*, int)
{
    return x_alloc(size, zero, must);
}

void* _xrealloc(void* block, unsigned short size, short must, const char*, int)
{
    return x_realloc(block, size, must);
}

void _xfree(void* block, const char*, int)
{
    x_free(block);
}

void x_fill(void* buffer, unsigned short length, char byte)
{
    if (length != 0)
        std::memset(buffer, byte, length);
}

void x_move(const void* source, void* destination, unsigned short length)
{
    if (length != 0)
        std::memmove(destination, source, length);
}
