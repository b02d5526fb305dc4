#pragma once
// The pictures of the programming operations' windows, from the program's resources (each drawn for
// this program; the SVG sources are beside the PNGs in ui/pictures).

#include <QPixmap>

// The authenticity stamps by image index: 0 passed, 1 failed; any other index gives no picture.
[[nodiscard]] QPixmap StampPicture(int AIndex);
// "about", "device63718", "special_cable", "step1" .. "step3", "step_done".
[[nodiscard]] QPixmap OpsPicture(const char *AName);
