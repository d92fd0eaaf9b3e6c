// The pull-down menus of the frame. An item's id is its pull-down's number, from 1, times 1000 plus its item
// number; item 0 is the pull-down itself, and for that, pull-down 9 is always the last one. Each function
// takes the id or the two numbers. "~" marks a hot key. An id that does not exist changes nothing.
#pragma once

// Level 1 is the pull-down, and each further level the submenu at its end. No text makes a separator.
// Item 0 asks for the next free number. Answers the id, or the item number.
short xw_append_pulldown(short id, const char* text, short level, short submenu);
short xw_append_pulldown(short pulldown, short item, const char* text, short level, short submenu);

// Separators and submenus that are left without purpose go too.
void xw_del_pulldown(short id);
void xw_del_pulldown(short pulldown, short item);

// At most 100 characters, without the hot-key mark and a closing "...". Answers 0 when there is none.
short xw_get_pulldown_alpha(short id, char* text);
short xw_get_pulldown_alpha(short pulldown, short item, char* text);
void xw_chg_pulldown(short id, const char* text);
void xw_chg_pulldown(short pulldown, short item, const char* text);

void xw_check_pulldown(short id);
void xw_check_pulldown(short pulldown, short item);
void xw_uncheck_pulldown(short id);
void xw_uncheck_pulldown(short pulldown, short item);
short xw_pulldown_checked(short id);
short xw_pulldown_checked(short pulldown, short item);

// The item number of its last command, not counting Exit.
short xw_max_pulldown_id(short pulldown);
