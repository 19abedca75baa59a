/*
 * Runs the jobs that set up a shop's catalogue: creating categories, an attribute with its terms,
 * and tags, and deleting them again. A start method gathers its input on the caller's thread and
 * passes a run method to launch, which admits one job at a time and gives it a Job with its own
 * settings and connection. The creating jobs send one request per value, collect the refusals,
 * read the lists back from the shop, save them and report. Panel, lists and state belong to the
 * user-interface thread, so jobs reach them through UiBridge::call; when that returns false the
 * program is closing and the job ends quietly.
 */
#include "shop/CatalogueWizard.h"

#include "platform/HttpClient.h"
#include "platform/StringGrid.h"
#include "platform/TableFile.h"
#include "platform/UiBridge.h"
#include "shop/ProductLog.h"
#include "shop/ShopId.h"
#include "shop/ShopListRequests.h"
#include "shop/ShopRequestListSource.h"
#include "shop/UpsellTable.h"
#include "shop/WizardJob.h"
#include "shop/WizardState.h"
#include "table/RowJob.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <memory>

namespace shop {

namespace {
// Starting value of results that a step on the user-interface thread fills in: if the step does
// not run, this error is what the caller gets.
const platform::Error closing{QStringLiteral("Cancelled: the program is closing.")};
constexpr int NamedRefusals = 3; // the status line names this many, then counts the rest

// Advances the progress bar by the values done. A hand-over per value would cost each value a wait for the
// user-interface thread; the bar is moved at most every IntervalMs instead, which reads the same to the eye,
// and flush() shows the exact count wherever the job ends.
class ProgressFeed {
public:
    static constexpr int IntervalMs = 15;

    explicit ProgressFeed(WizardPanel* panel)
        : m_panel(panel)
    {
        // The first step() already reads the timer, and elapsed() has no defined value before
        // start().
        m_since.start();
    }
    bool step()
    {
        ++m_pending;
        // Returns at once while the interval runs; the first value at or past it hands over the
        // whole backlog. With 5 ms per value, the steps at 5 and 10 ms just count, and the one at
        // 15 ms moves the bar by 3.
        return m_since.elapsed() < IntervalMs || flush();
    }
    bool flush()
    {
        if (m_pending == 0)
            return true;
        // The backlog is emptied before the hand-over, so a value is added to the bar once and a
        // flush() straight after another finds nothing to do.
        const int done = m_pending;
        m_pending = 0;
        m_since.restart();
        return platform::UiBridge::call([&] { m_panel->setProgress(m_panel->progress() + done); });
    }

private:
    WizardPanel* m_panel;
    QElapsedTimer m_since;
    int m_pending = 0;
};
} // namespace

// What one job works with: its own connection, shared by the list fetches and the creations and
// deletes, and the settings of the moment it was started.
// Counts the items in a row that got no answer at all. Each can take the whole read time-out, so a shop
// that is down would hold the wizard for hours: after table::NoAnswerLimit of them the job sends no more.
class Silence {
public:
    // True when the job should stop after this answer.
    bool after(const ItemAnswer& answer)
    {
        // Any answer from the shop, a refusal included, starts the count again. If the limit were
        // 3, the run silent, silent, refused, silent would leave the count at 1 and the job would
        // go on.
        m_inARow = answer.noAnswer ? m_inARow + 1 : 0;
        if (answer.noAnswer)
            m_reason = answer.reason;
        return m_inARow >= table::NoAnswerLimit;
    }
    // Why an item after the stop was not sent.
    QString notSentReason() const
    {
        // The reason goes in last, so a "%1" inside its text is not mistaken for a place to fill.
        return QStringLiteral("not sent: %1 items in a row got no answer from the shop (%2)")
            .arg(table::NoAnswerLimit)
            .arg(m_reason);
    }

private:
    int m_inARow = 0;
    QString m_reason;
};

// main and typed are copies, so edits in the panel do not reach a running job. requests keeps a
// callback that reads main through this, so a Job has to stay at one address; launch holds it in a
// shared_ptr.
struct CatalogueWizard::Job {
    Job(const ShopSettings& mainSettings, const ShopSettings& typedSettings, ShopListSource* injected,
        std::unique_ptr<platform::HttpTransport> transport)
        : main(mainSettings)
        , typed(typedSettings)
        , session(transport ? std::move(transport) : std::make_unique<platform::HttpSession>())
        , requests([this] { return main; }, session.get())
    {
        // Without an injected source the lists are read over the same session as the creations and
        // deletions.
        if (!injected)
            ownSource = std::make_unique<ShopRequestListSource>(session.get());
        source = injected ? injected : ownSource.get();
    }

    ShopSettings main;
    ShopSettings typed;
    // Declared before requests and ownSource, which are given its bare pointer: members are built
    // in this order and destroyed in reverse, so the session outlives both.
    std::unique_ptr<platform::HttpTransport> session;
    ShopListRequests requests;
    std::unique_ptr<ShopRequestListSource> ownSource;
    // Not owned: points at ownSource or at the injected source, which must outlive the job.
    ShopListSource* source = nullptr;
};

CatalogueWizard::CatalogueWizard(const Links& links, QObject* parent)
    : QObject(parent)
    , m_links(links)
{
    // These three are used without a check from here on. The other links may be null: a Job then
    // makes its own list source, valueList comes out empty, and a reset passes over upsells and
    // productLog.
    Q_ASSERT(m_links.panel && m_links.lists && m_links.state);
}

// Collects the distinct, non-empty values under a header in the order they first appear: red,
// blue, empty, red gives red, blue. Row 0 holds the headers. If several columns carry the same
// header, their values are merged, since seen is shared between them.
QStringList CatalogueWizard::valueList(const platform::StringGrid* productTable, const QString& header)
{
    QStringList values;
    if (!productTable || header.isEmpty())
        return values;
    // Kept beside the list because searching the list itself for each cell would grow with the
    // square of the number of values.
    QSet<QString> seen;
    for (int c = 0; c < productTable->colCount(); ++c) {
        if (productTable->cell(c, 0) != header)
            continue;
        for (int r = 1; r < productTable->rowCount(); ++r) {
            const QString value = productTable->cell(c, r);
            if (!value.isEmpty() && !seen.contains(value)) {
                seen.insert(value);
                values.append(value);
            }
        }
    }
    return values;
}

QString CatalogueWizard::countText(int n)
{
    return QString::number(n) + QStringLiteral(" unique filter items found");
}

// Builds one sentence for the status line. Five of 12 categories refused for the same reason R
// give: 5 of 12 categories could not be created: "A", "B", "C" and 2 more (R). With differing
// reasons each name carries its own, as in "A" (R); "B" (S).
QString CatalogueWizard::refusalText(const QList<Refusal>& refused, int total, const QString& items,
                                     const QString& verb)
{
    // One reason for all (a key that may not write) is said once, after the names.
    bool oneReason = true;
    // An empty list skips the loop, so first() is not called on it; the test further down guards
    // the same case.
    for (const Refusal& r : refused)
        oneReason = oneReason && r.reason == refused.first().reason;
    QStringList named;
    for (qsizetype i = 0; i < refused.size() && i < NamedRefusals; ++i) {
        const QString name = QStringLiteral("\"%1\"").arg(refused[i].name);
        named.append(oneReason ? name : QStringLiteral("%1 (%2)").arg(name, refused[i].reason));
    }
    // items, verb and the names go in through one arg() call, which fills its places together, so
    // a percent sign in a product value cannot be taken for a place.
    QString text = QStringLiteral("%1 of %2 %3 could not be %4: %5")
                       .arg(refused.size())
                       .arg(total)
                       .arg(items, verb, named.join(oneReason ? QStringLiteral(", ") : QStringLiteral("; ")));
    if (refused.size() > NamedRefusals)
        text += QStringLiteral(" and %1 more").arg(refused.size() - NamedRefusals);
    if (oneReason && !refused.isEmpty())
        text += QStringLiteral(" (%1)").arg(refused.first().reason);
    return text + QLatin1Char('.');
}

// Runs step on the user-interface thread and waits for it. Callers rely on the wait: their steps
// capture locals by reference and the results are read right after the call. False means the step
// did not run.
bool CatalogueWizard::ui(const std::function<void()>& step) const
{
    return platform::UiBridge::call(step);
}

// Starts work as the one running job, or returns false and changes nothing while another is busy.
bool CatalogueWizard::launch(const QString& name, std::function<void(Job&)> work)
{
    if (m_busy)
        return false;
    m_busy = true;
    m_links.panel->setBusy(true);
    // The panel's settings are read here, before the work starts, because the job may not touch
    // the panel from its own thread.
    auto job = std::make_shared<Job>(m_links.panel->mainSettings(), m_links.panel->typedSettings(), m_links.listSource,
                                     m_transport ? m_transport() : nullptr);
    // The work shares ownership of the Job, so settings and connection last as long as the work
    // may run.
    WizardJob::launch(
        name, [job, work = std::move(work)] { work(*job); }, this,
        [this] {
            // Cleared before jobEnded goes out, so a slot on that signal can start the next job
            // straight away.
            m_busy = false;
            m_links.panel->setBusy(false);
            emit jobEnded();
        });
    return true;
}

platform::Result<void> CatalogueWizard::fetch(Job& job, ShopListKind kind, const ShopSettings& settings,
                                              const QString& attributeId) const
{
    // The slow download stays on the job's thread; just the hand-over to the lists waits for the
    // user interface. A failed download is handed over as well, and the result of apply is what
    // the caller sees.
    const ListDownload download = ShopLists::download(*job.source, kind, settings, attributeId);
    platform::Result<void> applied = closing;
    ui([&] { applied = m_links.lists->apply(download); });
    return applied;
}

platform::Result<void> CatalogueWizard::save(ShopListKind kind, const QString& attributeId) const
{
    // A flush of the file can take tens of milliseconds on a busy disk: only the copy of the rows waits
    // for the user-interface thread.
    platform::Result<QString> path = closing;
    platform::CsvRows rows;
    int columns = 0;
    bool incomplete = false;
    if (!ui([&] {
            // Terms have one file per attribute, and naming it can fail; the other kinds have a
            // fixed file.
            path = kind == ShopListKind::Terms ? ShopLists::termsFile(attributeId)
                                               : platform::Result<QString>(ShopLists::fileOf(kind));
            incomplete = m_links.lists->incomplete(kind);
            const platform::StringGrid& t = m_links.lists->table(kind);
            columns = t.colCount();
            rows.reserve(std::size_t(t.rowCount()));
            for (int r = 0; r < t.rowCount(); ++r)
                rows.push_back(t.cellRow(r));
        }))
        return closing;
    if (!path)
        return path.error();
    // Reported as success so that the caller carries on with its remaining steps while the file
    // keeps its earlier content.
    if (incomplete) // a list read only in part is never written over the whole one
        return platform::success();
    return platform::saveCsv(*path, rows, columns);
}

platform::Result<void> CatalogueWizard::saveAttributeList() const
{
    // The panel is told to show the attribute list after the file is written, so a failed save
    // leaves the display as it was.
    if (auto saved = save(ShopListKind::Attributes); !saved)
        return saved;
    return ui([this] { m_links.panel->showAttributeList(); }) ? platform::success() : closing;
}

// Touches state and panel directly, so it has to run inside ui().
void CatalogueWizard::checkWizardState() const
{
    if (!m_links.state->categoriesDone())
        m_links.panel->message(QString::fromLatin1(PleaseCreateCategoriesText));
    m_links.panel->setCreateAttributesEnabled(!m_links.state->firstLine().isEmpty());
}

// Reads the attributes, saves them and then sets the panel by the wizard state, stopping at the
// first failure. It reports nothing itself: runStep1 shows the error in a box, runTagJob puts it
// in the status line.
platform::Result<void> CatalogueWizard::step1(Job& job) const
{
    // Uses the typed settings, whereas the fetches of the other jobs use the main ones.
    if (auto fetched = fetch(job, ShopListKind::Attributes, job.typed); !fetched)
        return fetched;
    if (auto saved = saveAttributeList(); !saved)
        return saved;
    return ui([this] { checkWizardState(); }) ? platform::success() : closing;
}

// --- step 1 ---------------------------------------------------------------------------------------------

bool CatalogueWizard::startStep1()
{
    return launch(QStringLiteral("wizardStep1"), [this](Job& job) { runStep1(job); });
}

void CatalogueWizard::runStep1(Job& job)
{
    // A failure that comes from the program closing is dropped; there is no one left to tell.
    if (auto done = step1(job); !done && !platform::UiBridge::stopping())
        ui([&] { m_links.panel->error(done.message()); });
}

// --- step 2 ---------------------------------------------------------------------------------------------

bool CatalogueWizard::startStep2()
{
    // Taken on the caller's thread and copied into the job, so later changes in the panel do not
    // alter what is sent.
    const QStringList values = m_links.panel->valueList();
    return launch(QStringLiteral("wizardStep2"), [this, values](Job& job) { runStep2(job, values); });
}

// Creates the categories, reads the list back and marks the step done if none was refused and the
// list was saved. Refusals do not end the job: the message and step 1 still follow. A failed read
// or save does end it, after the error box.
void CatalogueWizard::runStep2(Job& job, const QStringList& values)
{
    QList<Refusal> refused;
    Silence silence;
    int sent = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString& value = values[i];
        if (value.isEmpty())
            continue;
        if (platform::UiBridge::stopping())
            return;
        const ItemAnswer answer = job.requests.createCategory(value);
        if (!answer.done())
            refused.append({value, answer.reason});
        // The button is switched off after the first request, whatever its answer. The count is
        // tested first, so later values cost no hand-over here.
        if (sent++ == 0 && !ui([&] { m_links.panel->setCreateCategoriesEnabled(false); }))
            return;
        // Once the shop has gone silent the remaining values are listed as refused without a
        // request, so the user learns of them too.
        if (silence.after(answer)) {
            for (const QString& rest : values.mid(i + 1))
                if (!rest.isEmpty())
                    refused.append({rest, silence.notSentReason()});
            break;
        }
    }

    QString outcome = QString::fromLatin1(CategoriesCompletedText);
    // With an empty value list nothing is fetched, saved or marked; the message and step 1 still
    // follow.
    if (!values.isEmpty()) {
        platform::Result<void> done = fetch(job, ShopListKind::Categories, job.main);
        if (platform::UiBridge::stopping())
            return;
        if (done)
            done = save(ShopListKind::Categories);
        if (platform::UiBridge::stopping())
            return;
        ui([&] {
            if (done && refused.isEmpty()) {
                // Memory and file must agree on whether the step is done, so the old state is kept
                // until the save has succeeded and put back if it fails. done is captured by
                // reference, so that failure also reaches the tests after this call.
                const WizardState before = *m_links.state;
                m_links.state->markCategoriesDone();
                if (done = m_links.state->save(); !done)
                    *m_links.state = before; // what the file still says
            }
            if (!done) {
                // The state stays as the file has it, so the step stays open for another run.
                m_links.panel->error(done.message());
                m_links.panel->setCreateCategoriesEnabled(true);
            }
        });
        if (!done)
            return;
        if (!refused.isEmpty()) {
            // The state stays as it was and the step may be run again once the shop takes them.
            outcome = refusalText(refused, sent, QStringLiteral("categories"), QStringLiteral("created"));
            ui([&] {
                m_links.panel->setStatus(outcome);
                m_links.panel->setCreateCategoriesEnabled(true);
            });
        }
    }
    if (!ui([&] { m_links.panel->message(outcome); }))
        return;
    runStep1(job);
}

// --- step 3: the attribute job --------------------------------------------------------------------------

bool CatalogueWizard::startAttributeJob()
{
    const QString name = m_links.panel->columnText();
    const QStringList values = m_links.panel->valueList();
    return launch(QStringLiteral("thread3"), [this, name, values](Job& job) { runAttributeJob(job, name, values); });
}

// Finds the id by exact, case-sensitive name in a fresh download, leaving the lists on screen
// alone. A failed download and a missing name look the same to the caller: no id.
std::optional<QString> CatalogueWizard::existingAttributeId(Job& job, const QString& name) const
{
    const ListDownload download = ShopLists::download(*job.source, ShopListKind::Attributes, job.main);
    if (download.failure)
        return std::nullopt;
    for (const ListRecord& record : download.records)
        if (record.name == name)
            return record.id;
    return std::nullopt;
}

// Creates the attribute first because its id is needed for each term and for the term file. The
// terms follow one by one, then the term list and the attribute list are read back and saved.
void CatalogueWizard::runAttributeJob(Job& job, const QString& name, const QStringList& values)
{
    if (name.isEmpty())
        return;
    WizardPanel* panel = m_links.panel;
    auto status = [&](const QString& text) { ui([&] { panel->setStatus(text); }); };
    if (!ui([&] {
            panel->setStatus(QString::fromLatin1(TransferringText));
            panel->setProgress(0);
            panel->setProgressMaximum(int(values.size()));
        }))
        return;

    const ItemAnswer attribute = job.requests.createAttribute(name);
    QString id = attribute.id;
    if (attribute.outcome == ItemOutcome::AlreadyThere && id.isEmpty()) {
        // The shop names no id for a taken name: the attribute of that name in its list is the one.
        id = existingAttributeId(job, name).value_or(QString());
    }
    if (platform::UiBridge::stopping())
        return;
    // An answer can count as done and still bring no usable id, so both are tested before the id
    // goes into requests and a file name.
    if (!attribute.done() || !isShopId(id)) {
        const QString reason = attribute.done() ? QStringLiteral("the shop names no id for it") : attribute.reason;
        status(QStringLiteral("Filter \"%1\" could not be created: %2").arg(name, reason));
        return;
    }
    if (!ui([&] { panel->setAttributeId(id); }))
        return;

    QList<Refusal> refused;
    int sent = 0;
    ProgressFeed progress(panel);
    for (const QString& value : values) {
        const ItemAnswer term = job.requests.createAttributeTerm(value, id);
        if (platform::UiBridge::stopping())
            return;
        if (term.outcome != ItemOutcome::NotSent)
            ++sent;
        // A failed call ends the job at once, before the lists are read back, while a mere refusal
        // is collected and the loop goes on. The flush brings the bar up to the values finished
        // before this one.
        if (term.callFailed) {
            progress.flush();
            status(QStringLiteral("Transfer stopped at value \"%1\": %2").arg(value, term.reason));
            return;
        }
        if (!term.done())
            refused.append({value, term.reason});
        if (!progress.step())
            return;
    }
    if (!progress.flush())
        return;

    QString outcome = QString::fromLatin1(FiltersUploadedText);
    if (!refused.isEmpty())
        outcome += QLatin1Char(' ') + refusalText(refused, sent, QStringLiteral("values"), QStringLiteral("created"));

    platform::Result<void> terms = fetch(job, ShopListKind::Terms, job.main, id);
    if (platform::UiBridge::stopping())
        return;
    // Saving is tried after a good read; otherwise success stands in, so that the message below
    // comes from the read that failed.
    const platform::Result<void> termsSaved = terms ? save(ShopListKind::Terms, id) : platform::success();
    if (!terms || !termsSaved) {
        // The term file keeps what it held; the terms in the shop are there all the same.
        outcome
            += QStringLiteral(" The values could not be read back: %1").arg((!terms ? terms : termsSaved).message());
    }

    platform::Result<void> attributes = fetch(job, ShopListKind::Attributes, job.main);
    if (platform::UiBridge::stopping())
        return;
    if (attributes)
        attributes = saveAttributeList();
    // Trouble with the terms is just a remark added to the outcome, but a failed attribute list
    // ends the job with a status of its own.
    if (!attributes) {
        status(QStringLiteral("Filters could not be read back from the shop: %1").arg(attributes.message()));
        return;
    }
    status(outcome);
}

// --- the tag job ----------------------------------------------------------------------------------------

bool CatalogueWizard::startTagJob()
{
    return launch(QStringLiteral("thread5"), [this](Job& job) { runTagJob(job); });
}

void CatalogueWizard::runTagJob(Job& job)
{
    WizardPanel* panel = m_links.panel;
    QStringList values;
    if (!ui([&] {
            panel->setStatus(QString::fromLatin1(TransferringText));
            panel->setProgress(0);
            // The product table is read inside this step because the grid belongs to the
            // user-interface thread; values is filled by reference for the loop below.
            values = valueList(m_links.productTable, QStringLiteral("hash"));
            panel->setValueList(values);
            panel->setProgressMaximum(int(values.size()));
        }))
        return;

    QList<Refusal> refused;
    Silence silence;
    ProgressFeed progress(panel);
    // valueList returns no empty or repeated values, so this loop needs no check for blanks as
    // runStep2 does.
    for (qsizetype i = 0; i < values.size(); ++i) {
        const ItemAnswer tag = job.requests.createTag(values[i]);
        if (platform::UiBridge::stopping())
            return;
        if (!tag.done())
            refused.append({values[i], tag.reason});
        // Refused tags move the bar too, since it counts the values tried. This comes before the
        // silence test, so the last value tried is counted as well.
        if (!progress.step())
            return;
        if (silence.after(tag)) {
            for (const QString& rest : values.mid(i + 1))
                refused.append({rest, silence.notSentReason()});
            break;
        }
    }
    if (!progress.flush())
        return;

    // Read back even after refusals, so that the local list shows the tags the shop does hold.
    platform::Result<void> done = fetch(job, ShopListKind::Tags, job.main);
    if (platform::UiBridge::stopping())
        return;
    if (done)
        done = save(ShopListKind::Tags);
    if (!done) {
        ui([&] {
            panel->setStatus(QStringLiteral("Tags could not be read back from the shop: %1").arg(done.message()));
        });
        return;
    }
    const QString outcome = refused.isEmpty()
        ? QString::fromLatin1(TagsUpdatedText)
        : refusalText(refused, int(values.size()), QStringLiteral("tags"), QStringLiteral("created"));
    if (!ui([&] { panel->setStatus(outcome); }))
        return;
    if (auto synced = step1(job); !synced && !platform::UiBridge::stopping())
        ui([&] {
            panel->setStatus(QStringLiteral("Filters could not be read from the shop: %1").arg(synced.message()));
        });
}

// --- the shop reset -------------------------------------------------------------------------------------

bool CatalogueWizard::startReset()
{
    // Busy is tested first so that no question appears while a job runs; launch tests it again
    // after the answer.
    if (m_busy || !m_links.panel->confirm(QString::fromLatin1(ResetQuestionText)))
        return false;
    // The items to delete are the lists as they stand now, not as the shop may hold them.
    QList<ResetRow> rows;
    for (ShopListKind kind : {ShopListKind::Attributes, ShopListKind::Categories, ShopListKind::Tags}) {
        const platform::StringGrid& t = m_links.lists->table(kind);
        // These lists have no header row, so reading starts at row 0, with the name in column 0
        // and the id in column 1. Rows without an id, such as the empty last row of categories and
        // tags, have nothing to delete.
        for (int r = 0; r < t.rowCount(); ++r)
            if (!t.cell(1, r).isEmpty())
                rows.append({kind, {t.cell(0, r), t.cell(1, r)}});
    }
    return launch(QStringLiteral("wizardReset"), [this, rows](Job& job) { runReset(job, rows); });
}

// Deletes the rows one by one and then rebuilds the local lists from those that could not be
// removed. Wizard state, upsells and product log are cleared after the lists are saved, and step 1
// reads the attributes anew.
void CatalogueWizard::runReset(Job& job, const QList<ResetRow>& rows)
{
    WizardPanel* panel = m_links.panel;
    if (!ui([&] { panel->setStatus(QString::fromLatin1(CleaningText)); }))
        return;

    QList<ResetRow> kept; // not removed from the shop: they stay in the lists
    QList<Refusal> refused;
    Silence silence;
    // sent counts the requests made, gone the deletions that succeeded; rows with an unusable id
    // raise neither.
    int sent = 0, gone = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ResetRow& row = rows[i];
        ItemAnswer answer;
        if (!isShopId(row.row.id)) {
            // It could make the address or the term file name something else: nothing is sent or deleted.
            answer.reason = QStringLiteral("\"%1\" is no shop id").arg(row.row.id);
        } else {
            ++sent;
            switch (row.kind) {
            case ShopListKind::Attributes:
                answer = job.requests.deleteAttribute(row.row.id);
                break;
            case ShopListKind::Categories:
                answer = job.requests.deleteCategory(row.row.id);
                break;
            case ShopListKind::Tags:
            // startReset collects no rows of this kind; the label completes the switch.
            case ShopListKind::Terms:
                answer = job.requests.deleteTag(row.row.id);
                break;
            }
        }
        // The lists are rewritten after the loop, so leaving here keeps them as they were.
        if (platform::UiBridge::stopping())
            return;
        if (!answer.done()) {
            kept.append(row);
            refused.append({row.row.name, answer.reason});
            if (silence.after(answer)) {
                // The untried rows are kept as well as reported; a row missing from kept would
                // vanish from the local lists though the shop still has it.
                for (const ResetRow& rest : rows.mid(i + 1)) {
                    kept.append(rest);
                    refused.append({rest.row.name, silence.notSentReason()});
                }
                break;
            }
            continue;
        }
        // Called for its side effect: a successful deletion breaks the run of silent answers.
        silence.after(answer);
        ++gone;
        if (row.kind == ShopListKind::Attributes) {
            // The term file goes together with its attribute; an attribute that stays in the shop
            // keeps its file.
            const auto file = ShopLists::termsFile(row.row.id);
            if (!ui([&] { QFile::remove(*file); }))
                return;
        }
    }

    // Five requests without one success stop here with the lists untouched; with one success out
    // of five the reset goes on and the lists shrink to the four rows kept.
    if (sent > 0 && gone == 0) {
        // A wrong or read-only key, or no shop at all: the local lists still tell what the shop holds.
        const QString why
            = QStringLiteral("Nothing could be removed from the shop; the local lists are kept. %1")
                  .arg(refusalText(refused, int(rows.size()), QStringLiteral("items"), QStringLiteral("removed")));
        ui([&] {
            panel->setStatus(why);
            panel->error(why);
        });
        return;
    }

    platform::Result<void> done;
    const bool handed = ui([&] {
        for (ShopListKind kind : {ShopListKind::Attributes, ShopListKind::Categories, ShopListKind::Tags}) {
            m_links.lists->clearTable(kind);
            platform::StringGrid& t = m_links.lists->table(kind);
            QList<ListRecord> stay;
            for (const ResetRow& row : kept)
                if (row.kind == kind)
                    stay.append(row.row);
            if (!stay.isEmpty()) {
                // The rows kept, in their order; categories and tags keep their empty last row.
                const bool lastRow = kind != ShopListKind::Attributes;
                // Two kept tags make three rows, two kept attributes make two. With none kept the
                // table stays as clearTable left it.
                t.setRowCount(int(stay.size()) + (lastRow ? 1 : 0));
                for (int i = 0; i < stay.size(); ++i) {
                    t.setCell(0, i, stay[i].name);
                    t.setCell(1, i, stay[i].id);
                }
            }
            // The first failed save ends the sequence. The blocks below test done in turn, so a
            // failure leaves the stores after it uncleared and reaches the error box.
            if (done = m_links.lists->save(kind); !done)
                break;
        }
        if (done) {
            m_links.state->clear();
            done = m_links.state->save();
        }
        if (done && m_links.upsells) {
            m_links.upsells->clear();
            done = m_links.upsells->save();
        }
        if (done && m_links.productLog) {
            m_links.productLog->clear();
            done = m_links.productLog->save(LocalLogTable::Save::ByUser);
        }
        if (!done) {
            panel->error(done.message());
            return;
        }
        QString text = QString::fromLatin1(CleanedText);
        if (!refused.isEmpty())
            text += QLatin1Char(' ')
                + refusalText(refused, int(rows.size()), QStringLiteral("items"), QStringLiteral("removed"));
        panel->setStatus(text);
        // Offered again because the cleared state no longer has the categories as done.
        panel->setCreateCategoriesEnabled(true);
    });
    // Covers both a closing program and a failed save, which the step above has already reported.
    if (!handed || !done)
        return;
    runStep1(job);
}

} // namespace shop
