// The caller protocol's data word and text, as the utility sends them and the programmer reads them.
#include "uCallerLink.h"

#include <gtest/gtest.h>

TEST(CallerLink, DataWordAndText)
{
    const struct
    {
        int32_t total, progress;
        uint32_t word;
    } words[] = {
        {37, 50, 0x00250032u}, {100, 0, 0x00640000u},     {12, -1, 0x000CFFFFu},
        {12, -2, 0x000CFFFEu}, {0x12345, 3, 0x23450003u},
    };
    for (const auto &w : words)
        EXPECT_EQ(PackProgress(w.total, w.progress), w.word) << w.total << " " << w.progress;
    const QByteArray bytes = CopyDataText(QStringLiteral("Ок"));
    EXPECT_EQ(bytes, QByteArray("\x1E\x04\x3A\x04\x00\x00", 6));
    EXPECT_EQ(CopyDataToText(bytes), QStringLiteral("Ок"));
    EXPECT_EQ(CopyDataText(QString()).size(), 2);
}
