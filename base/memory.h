// The heap of the flat interface: blocks of 1 to 65535 bytes.
#pragma once

// A size of 0 is fatal. So is a failure when `must` is set; otherwise it gives null.
void* x_alloc(unsigned short size, short zero, short must);
// After a failure the old block is still valid. A null block is allocated anew.
void* x_realloc(void* block, unsigned short size, short must);
void x_free(void* block);

// The same, for callers that name their place in the source.
void* _xalloc(unsigned short size, short zero, short must, const char* file, int line);
void* _xrealloc(void* block, unsigned short size, short must, const char* file, int line);
void _xfree(void* block, const char* file, int line);

void x_fill(void* buffer, unsigned short length, char byte);
// The source comes first, and the two may overlap.
void x_move(const void* source, void* destination, unsigned short length);
