#pragma once
// GTK's default theme pads every control for touch screens; the dialogs are
// laid out for compact desktop controls at fixed sizes. Installs, once, a
// style sheet that narrows the padding of buttons, fields and choices.
void ApplyCompactStyle();
