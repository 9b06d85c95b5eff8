/*
 * Scoped font selection, restored on destruction by selecting the remembered font.
 */
#include "OutlineDC.h"

#include "TextFont.h"

COutlineDC::COutlineDC(CTextMeasurer& device, const CTextFont& font)
    : m_device(device), m_previousFont(device.SelectFont(font.GetFont())) {}

COutlineDC::~COutlineDC() {
    m_device.SelectFont(m_previousFont);
}
