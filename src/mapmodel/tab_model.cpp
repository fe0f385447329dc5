/*
 * Ticks the document before its view, and passes the document's host notice on to whichever host
 * callbacks are set.
 */
#include "mapmodel/tab_model.h"

TabModel::TabModel(int controlOptions) : m_doc(*this), m_view(m_doc, controlOptions) {}

void TabModel::Tick() {
    m_doc.Tick();
    m_view.Tick();
}

void TabModel::Document::hostNotify(bool referenceValuesFirst) {
    if (referenceValuesFirst && m_owner.referenceValues) {
        m_owner.referenceValues(m_owner);
    }
    if (m_owner.tabEvent) {
        m_owner.tabEvent(m_owner);
    }
}
