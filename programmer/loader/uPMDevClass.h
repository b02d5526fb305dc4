#pragma once
#include <QString>

#include <cstdint>
#include <initializer_list>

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

// The class from its stored key; false for a text that is no class code (the case counts).
[[nodiscard]] bool PMDevClassFromCode(const QString &code, TPMDevClass &devClass);

// A set of classes; walked in declared order.
class TPMDevClasses
{
public:
    TPMDevClasses() = default;
    TPMDevClasses(std::initializer_list<TPMDevClass> classes)
    {
        for (TPMDevClass c : classes)
            Include(c);
    }
    void Include(TPMDevClass c) { fBits |= uint16_t(1u << c); }
    bool Contains(TPMDevClass c) const { return (fBits >> c) & 1u; }
    bool IsEmpty() const { return fBits == 0; }
    bool operator==(const TPMDevClasses &) const = default;

private:
    uint16_t fBits = 0;
};
