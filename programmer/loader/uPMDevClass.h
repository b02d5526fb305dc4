#pragma once
#include <QString>

// Device classes the user picks on the first wizard page; the declared order is the one the
// selection frame and the stored records rely on.
enum TPMDevClass {
    pmdNone,
    pmdOther,
    pmdOU,
    pmdPults,
    pmdBS,
    pmdBSx2,
    pmdMR,
    pmdTablo,
    pmd803,
};

// Key of the class in the main window's stored records ("OU", "KT", ...).
QString PMDevClassCode(TPMDevClass devClass);
// Name shown in the main window's title; empty for pmdNone and pmdOther.
QString PMDevClassName(TPMDevClass devClass);
