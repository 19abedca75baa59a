/*
 * Holds the wizard's progress as text lines and moves them between memory and file; marking and
 * clearing change only the memory until save is called.
 */
#include "shop/WizardState.h"

#include "platform/ProgramFolder.h"

#include <QFile>

namespace shop {

QString WizardState::filePath()
{
    return platform::ProgramFolder::file(QStringLiteral("settings/shop_wizzard.txt"));
}

platform::Result<void> WizardState::load()
{
    if (!QFile::exists(filePath()))
        return platform::success();
    return m_lines.loadFromFile(filePath());
}

platform::Result<void> WizardState::save() const
{
    return m_lines.saveToFile(filePath());
}

void WizardState::markCategoriesDone()
{
    // Tested before setLine adds the first line; a list that already had lines keeps its own final
    // line break setting.
    if (m_lines.isEmpty())
        m_lines.setFinalLineBreak(false);
    m_lines.setLine(0, QString::fromLatin1(CategoriesDone));
}

void WizardState::clear()
{
    m_lines.clear();
}

} // namespace shop
