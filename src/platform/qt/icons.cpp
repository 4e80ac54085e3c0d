/*
 * Paints the window icons with vector drawing instead of loading image files. WindowIcon turns an
 * id into a picture through a table and has Draw render it once per size, so Qt can pick a fitting
 * pixmap for each use.
 */
#include "platform/qt/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace platform {

namespace {

enum class Picture { Boundaries, Thermogram };

struct IconEntry {
  int id;
  Picture picture;
};
constexpr IconEntry kIcons[] = {
    {304, Picture::Boundaries}, {305, Picture::Boundaries},
    {1034, Picture::Thermogram}, {1035, Picture::Thermogram},
};
constexpr int kSizes[] = {16, 32, 48, 64};

// Draws in a 64 x 64 design space scaled to the pixmap.
QPixmap Draw(Picture picture, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // At 16 pixels the factor is 0.25, so all coordinates and pen widths below shrink alike.
  p.scale(size / 64.0, size / 64.0);
  p.setPen(QPen(QColor(40, 60, 110), 2));
  p.setBrush(QColor(250, 250, 245));
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 8, 8);
  if (picture == Picture::Boundaries) {
    // Three sedimentation boundaries moving outwards.
    const QColor colours[] = {QColor(30, 90, 200), QColor(20, 150, 120), QColor(200, 60, 40)};
    for (int k = 0; k < 3; ++k) {
      QPainterPath path;
      double centre = 22 + 10 * k;
      for (int x = 8; x <= 56; ++x) {
        // A logistic step from y = 50 at the left up to 14 at the right, since y grows downwards.
        // It passes 32 at its centre (22, 32 or 42), and a larger k makes it flatter.
        double y = 50 - 36 / (1 + std::exp(-(x - centre) / (2.0 + k)));
        if (x == 8) path.moveTo(x, y);
        else path.lineTo(x, y);
      }
      p.setPen(QPen(colours[k], 3.5));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    }
  } else {
    // Injection peaks of a titration, shrinking towards saturation.
    QPainterPath path;
    path.moveTo(8, 18);
    for (int k = 0; k < 6; ++k) {
      // Depth falls from 36 at k = 0 to about 5.6 at k = 5. The curve reaches only half of it, as
      // the depth places the control point.
      double x0 = 9 + 8 * k, depth = 34 * std::exp(-0.45 * k) + 2;
      path.lineTo(x0, 18);
      path.quadTo(x0 + 2, 18 + depth, x0 + 6, 18);
    }
    path.lineTo(56, 18);
    p.setPen(QPen(QColor(200, 60, 40), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  return pm;
}

}  // namespace

QIcon WindowIcon(int iconId) {
  // Stays in force when no table entry matches the id.
  Picture picture = Picture::Boundaries;
  for (const IconEntry& e : kIcons)
    if (e.id == iconId) picture = e.picture;
  QIcon icon;
  for (int s : kSizes) icon.addPixmap(Draw(picture, s));
  return icon;
}

}  // namespace platform
