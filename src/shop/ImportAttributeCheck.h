#pragma once

#include "platform/Result.h"
#include "platform/StringGrid.h"
#include "shop/ShopListRequests.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace shop {

class ProductImport;

// What one run of the attribute value check found.
struct AttributeCheckOutcome {
    QStringList found; // "<attribute id> : <column name> : <value>", one per (attribute, value)
    QStringList values; // each new value once
    int created = 0; // terms the shop created in this run
    std::optional<platform::Error> failure; // why the check stopped before its end

    bool finished() const { return !failure.has_value(); }
};

// The attribute value check of an import: the values of the ticked import rows, in the columns named after
// a shop attribute (13 and on), that the attribute's cached terms (settings/db/atributes_<id>.csv) lack.
// Each is listed, its cell painted and, unless it is a dry run, created as a term in the shop and appended
// to the term file. A value new to two attributes is new to each of them. The first failure stops the
// check: what came before stays listed, painted and (when created) recorded.
class ImportAttributeCheck {
public:
    static inline const QColor NewValueColour{255, 218, 185}; // $00B9DAFF

    // Creates one term in the shop; empty for a dry run.
    using CreateTerm = std::function<ItemAnswer(const QString& name, const QString& attributeId)>;

    static AttributeCheckOutcome run(ProductImport& import, const platform::StringGrid& attributeTable,
                                     const CreateTerm& createTerm);

    // The id cell of the first attribute row whose name equals the column name, both with a to z
    // upper-cased; "0" when there is none. An empty name is no attribute, on either side.
    static QString attributeIdByHeader(const platform::StringGrid& attributeTable, const QString& name);
    // The id of the first term of the file whose name, trimmed of blanks and control characters, equals
    // the value trimmed the same way (letter case counts); empty when none, or the file is missing.
    static QString termIdByName(const QString& attributeId, const QString& value);
    // Appends "name,termId" (the name quoted as a table file quotes a cell) to the attribute's term file,
    // keeping the file's encoding; a missing file is made as UTF-8 with byte-order mark. The file is
    // replaced whole, so a crash never leaves half a line.
    static platform::Result<void> appendTermCache(const QString& attributeId, const QString& name,
                                                  const QString& termId);

    // Every painted cell of the import back to the default colour.
    static void resetColours(platform::StringGrid& grid);

private:
    // The terms of one attribute as read once per run: trimmed name -> id, first line wins.
    using Terms = QHash<QString, QString>;
    static Terms readTerms(const QString& attributeId);
};

} // namespace shop
