// Fields that hold a key: fitted to the company's key format, and combination boxes of a custom list.
#pragma once

struct x_value_def;

// Fits a screen field to a key: its width, justification, capitals and custom list.
void xk_set_field(short kind, short part, short field, short window);
// Shows `alpha` in a combination box, the default for an empty one. Answers 1 when it had to be added.
short xk_custom_list_put_field(short window, short field, short kind, x_value_def* value);
