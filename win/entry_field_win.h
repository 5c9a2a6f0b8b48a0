#pragma once
#include <windows.h>

// Whether the inline entry field takes a typed character for a parameter of
// that kind: whole-number kinds take digits and signs, the continuous kind a
// decimal point as well, other kinds anything. Any thread.
bool EntryAcceptsCharacter(int parameterKind, WPARAM character);

// The value a committed text stands for, before normalization: for the
// on/off and list kinds the display text's value (0 when none matches),
// otherwise the leading number in the text (0 when there is none), negated
// for parameters shown negated. Any thread.
class IParameter;
double EntryTextValue(const IParameter& param, const char* text);
