#pragma once
// The programmer's pictures, drawn here for this program: the side picture, the device-class cells,
// the buttons' glyphs and the warning sign.

#include <QIcon>
#include <QList>
#include <QPixmap>

// The side picture of the main window.
[[nodiscard]] QPixmap SidePicture(QSize ASize);
// The device-class cells by image index (2 ОУ и БУ ... 8 other), as the selection frame asks.
[[nodiscard]] QList<QPixmap> ClassPictures();
[[nodiscard]] QPixmap WarningPicture(int ASize);
// Glyphs of the wizard's buttons: 2 next (an arrow), 7 write (a chip with an arrow into it), and the
// back and home arrows.
enum class TGlyph { Next, Write, Back, Home, Folder, Add, Edit, Delete, Versions };
[[nodiscard]] QIcon Glyph(TGlyph AGlyph);
// The application's icon.
[[nodiscard]] QIcon AppIcon();
