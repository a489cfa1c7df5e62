#include "win32/ComApartment.h"

#include <objbase.h>

TComApartment::TComApartment()
    : Entered(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
{
}

TComApartment::~TComApartment()
{
    if (Entered)
        CoUninitialize();
}
