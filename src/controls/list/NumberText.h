// Numbers typed into the lists' small edits: which texts can be one, and the number a text begins with,
// read the same whatever the process's locale.
#pragma once

#include <QString>

namespace controls {

// Every character is a digit or a full stop (an empty text is one too).
bool IsNumberText(const QString& text);
// The decimal number at the start of text after blanks (a sign, digits, a fraction); 0 when there is
// none, as the C library's atof reads it.
double LeadingNumber(const QString& text);

}  // namespace controls
