#pragma once

#include <QString>

namespace bestcircle::window {

// Whether text is a proposed coordinate: a value in [0, 1] with exactly five
// decimals and at most two significant digits, e.g. 0.57000, 0.01200, 0.00000
// or 1.00000 (0.99999... rounds up).
inline bool IsProposalText(const QString& text, const QString& separator) {
  const QString one = QStringLiteral("1") + separator + QStringLiteral("00000");
  if (text == one) return true;
  const QString prefix = QStringLiteral("0") + separator;
  if (!text.startsWith(prefix) || text.size() != prefix.size() + 5) return false;
  QString decimals = text.mid(prefix.size());
  for (const QChar digit : decimals) {
    if (!digit.isDigit()) return false;
  }
  // What is left between the leading and the trailing zeros is significant.
  while (decimals.startsWith(QLatin1Char('0'))) decimals.remove(0, 1);
  while (decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
  return decimals.size() <= 2;
}

}  // namespace bestcircle::window
