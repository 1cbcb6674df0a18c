/*
 * Scales lengths by 96 over the primary screen's logical resolution; without a screen they stay
 * unchanged.
 */
#include "viewer/layout/DpiScale.h"

#include <QGuiApplication>
#include <QScreen>

namespace viewer {
namespace {

constexpr double kBaseDpi = 96.0;

}  // namespace

int ScaleDpi(int length, double dotsPerInch) {
  if (dotsPerInch <= 0) return length;
  // At 192 dpi a length of 15 gives 7.5, cut to 7.
  return int(length * (kBaseDpi / dotsPerInch));
}

int ScaleDpiX(int length) {
  QScreen* screen = QGuiApplication::primaryScreen();
  return ScaleDpi(length, screen ? screen->logicalDotsPerInchX() : kBaseDpi);
}

int ScaleDpiY(int length) {
  QScreen* screen = QGuiApplication::primaryScreen();
  return ScaleDpi(length, screen ? screen->logicalDotsPerInchY() : kBaseDpi);
}

}  // namespace viewer
