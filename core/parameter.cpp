/*
 * Implements the parameter. Declaring a continuous parameter sets its range, a display precision
 * taken from the step, and its shape. Whole-number display texts are stored as packed IDisplayText
 * records inside a growable byte buffer. The power-shaped mapping runs between real values and the
 * normalized 0-to-1 range, and text is converted in both directions. NormalizedOf and
 * ValueOfNormalized undo each other for values in range, except that the second also snaps stepped
 * kinds. Display text, unit label and typed-text reading all consult the same table, so adding an
 * entry changes all three.
 */
#include "core/parameter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void CopyText(char* out, int size, const char* source) {
  if (out == nullptr || size <= 0) return;
  if (source == nullptr) source = "";
  // strnlen stops at size - 1, so a longer source is cut and the last byte stays free for the
  // terminator; size 1 gives an empty string.
  const size_t length = strnlen(source, static_cast<size_t>(size - 1));
  std::memcpy(out, source, length);
  out[length] = 0;
}

void IParameter::DeclareDouble(const char* paramName, double defaultVal, double minVal,
                               double maxVal, double stepVal, const char* unitLabel,
                               double shapeVal) {
  // A kind set before this call, such as bool, int or enum, is kept, so those kinds keep snapping
  // to the step.
  if (kind == kParamUndeclared) kind = kParamDouble;
  CopyText(name, kParamTextSize, paramName);
  CopyText(label, kParamTextSize, unitLabel);
  minimum = minVal;
  value = defaultValue = defaultVal;
  // Keeps the range at least one step wide when the step is positive: min 0, max 0 and step 1 give
  // a maximum of 1.
  maximum = std::max(maxVal, minVal + stepVal);
  step = stepVal;
  precision = 0;
  // Counts decimal places by scaling the step by ten until it is whole. Step 0.25 goes 0.25, 2.5,
  // 25, giving precision 2; a whole step gives 0, and the cap of six ends the loop for steps that
  // never become whole.
  for (double s = stepVal; s != std::floor(s) && precision < 6; s *= 10.0) ++precision;
  // A zero shape is ignored because NormalizedOf raises to 1 / shape.
  if (shapeVal != 0.0) shape = shapeVal;
}

bool IParameter::AddDisplayText(int32_t forValue, const char* text) {
  const int32_t oldSize = displayTexts.Size();
  displayTexts.Resize(oldSize + static_cast<int32_t>(sizeof(IDisplayText)), false);
  // The entries are raw records in the byte buffer; if the size is unchanged, the growth failed
  // and no entry is added.
  if (displayTexts.Size() == oldSize) return false;
  auto* entry = reinterpret_cast<IDisplayText*>(displayTexts.Data() + oldSize);
  entry->value = forValue;
  CopyText(entry->text, kParamTextSize, text);
  return true;
}

int32_t IParameter::DisplayTextCount() const {
  return displayTexts.Size() / static_cast<int32_t>(sizeof(IDisplayText));
}

const IDisplayText* IParameter::DisplayTextAt(int32_t index) const {
  if (index < 0 || index >= DisplayTextCount()) return nullptr;
  return reinterpret_cast<const IDisplayText*>(displayTexts.Data()) + index;
}

const IDisplayText* IParameter::DisplayTextFor(double v) const {
  // Entries key whole numbers, so 2.7 and 2.2 both look up 2, and -0.5 looks up 0.
  const double whole = std::trunc(v);
  for (int32_t i = 0; i < DisplayTextCount(); ++i) {
    const IDisplayText* entry = DisplayTextAt(i);
    // Only the first entry for a value counts: if its text is empty, the number is shown even when
    // a later entry for that value has text.
    if (entry->value == whole) return entry->text[0] != 0 ? entry : nullptr;
  }
  return nullptr;
}

double IParameter::NormalizedOf(double x) const {
  const double range = maximum - minimum;
  // The negated test also sends a NaN range to 0.
  if (!(range > 0.0)) return 0.0;  // an empty range has no position in it
  x = std::clamp(x, minimum, maximum);
  // Example: a range of 0 to 100 with shape 2 and x = 25 gives 0.25 to the power 1/2, which is
  // 0.5.
  return std::pow((x - minimum) / range, 1.0 / shape);
}

double IParameter::ValueOfNormalized(double normalized) const {
  double v = std::pow(normalized, shape) * (maximum - minimum) + minimum;
  // Rounding to the nearest step can land past the maximum: with a range of 0 to 10 and step 4,
  // normalized 1 gives 12, which the next line limits to 10.
  if (kind != kParamDouble) v = std::floor(v / step + 0.5) * step;
  return std::min(v, maximum);
}

void IParameter::SetFromNormalized(double normalized) {
  value = ValueOfNormalized(normalized);
}

void IParameter::SetClamped(double x) {
  // A value that is not a number has no place in the range: take the minimum.
  value = std::isnan(x) ? minimum : std::clamp(x, minimum, maximum);
}

void IParameter::DisplayText(char* out, int outSize, double v, bool vIsNormalized,
                             bool useDisplayTexts) const {
  if (out == nullptr || outSize <= 0) return;
  // A normalized input goes through the same power mapping as ValueOfNormalized, but is neither
  // snapped nor limited.
  if (vIsNormalized) v = std::pow(v, shape) * (maximum - minimum) + minimum;
  if (useDisplayTexts) {
    if (const IDisplayText* entry = DisplayTextFor(v)) {
      CopyText(out, outSize, entry->text);
      return;
    }
  }
  // Negation comes after the display-text lookup, so table entries are matched against the
  // unnegated value.
  if (negateDisplay) v = -v;
  if (precision == 0) {
    // Truncation toward zero, kept inside the int range for absurd values.
    double whole = std::clamp(std::trunc(v), -2147483648.0, 2147483647.0);
    // std::clamp passes NaN through unchanged, so NaN needs its own check before the int
    // conversion.
    if (std::isnan(whole)) whole = 0.0;
    std::snprintf(out, static_cast<size_t>(outSize), "%d", static_cast<int>(whole));
  } else {
    std::snprintf(out, static_cast<size_t>(outSize), "%.*f", precision, v);
  }
}

const char* IParameter::UnitLabel() const {
  return DisplayTextFor(value) != nullptr ? "" : label;
}

bool IParameter::ReadTypedText(const char* text, double& value) const {
  if (text == nullptr) return false;
  // When a table exists, only an exact entry name is accepted, and a number typed for such a
  // parameter is refused.
  if (DisplayTextCount() > 0) {
    int32_t found = 0;
    if (!ValueForText(text, found)) return false;
    value = found;
    return true;
  }
  // strtod reads the leading number and ignores what follows; it gives 0 when no number is found.
  value = std::strtod(text, nullptr);
  if (negateDisplay) value = -value;
  return true;
}

bool IParameter::ValueForText(const char* text, int32_t& found) const {
  if (text == nullptr) return false;
  for (int32_t i = 0; i < DisplayTextCount(); ++i) {
    const IDisplayText* entry = DisplayTextAt(i);
    if (std::strcmp(entry->text, text) == 0) {
      found = entry->value;
      return true;
    }
  }
  return false;
}
