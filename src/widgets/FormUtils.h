#pragma once

class QWidget;

// The program's standard font: "Tahoma", 8 points, where the system has it;
// otherwise the system's interface font family at 8 points. Every form and
// section calls this when it is set up.
void SetStandardFont(QWidget* form);

// A maximum length of 255 characters on each one-line text input placed
// directly on the panel; inputs in nested containers keep theirs.
void SetEditMaxLength(QWidget* panel);

// Sets the input's read-only flag and its background: the button face colour
// when read-only, the input colour otherwise. Works for line, text, spin and
// date inputs (anything with a "readOnly" property).
void SetReadOnlyLook(QWidget* input, bool readOnly);
