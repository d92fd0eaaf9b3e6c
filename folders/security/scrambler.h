// Keeps stored names and passwords from being read at a glance. This is scrambling, not encryption:
// it has no key, and only the permissions of a file protect what is in it.
//
// Both work in place on a zero-terminated text, keep its length and never make a zero byte.
#pragma once

void xs_encrypt(char* text);
void xs_decrypt(char* text);
