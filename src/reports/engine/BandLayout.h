// Lays a ReportDefinition out into pages, pulling rows from a source one at a
// time: the rows of one page at most are in flight, never the whole report.
#pragma once

#include "reports/engine/BandInstance.h"
#include "reports/engine/PageComposer.h"
#include "reports/engine/PageProducer.h"
#include "reports/engine/Rendering.h"
#include "reports/engine/ReportDefinition.h"
#include "reports/engine/TextMetrics.h"

#include <deque>
#include <functional>
#include <memory>

namespace kor {

// Fills `row` with the next row and says true, or says false at the end.
template <class Row> using RowSource = std::function<bool(Row &)>;

template <class Row> class BandLayout final : public PageProducer
{
public:
    BandLayout(ReportDefinition<Row> definition, RowSource<Row> source)
        : m_def(std::move(definition)), m_source(std::move(source)), m_composer(m_def.page),
          m_printedAt(m_def.printedAtText()), m_keys(m_def.groups.size()), m_open(m_def.groups.size())
    {
    }

    bool nextPage(Page &page) override
    {
        if (m_done) return false;
        ++m_pageNumber;
        std::vector<BandInstance> headers;
        if (m_pageNumber == 1) addIfPrinted(headers, m_def.title, nullptr);
        addIfPrinted(headers, m_def.columnHeader, nullptr);
        for (const auto &continued : m_open)
            if (continued) headers.push_back(*continued);
        m_composer.beginPage(m_pageNumber, headers);
        BandInstance footer;
        if (printed(m_def.pageFooter, nullptr)) footer = lay(m_def.pageFooter, nullptr);
        m_composer.setFooterHeight(footer.height);

        for (;;) {
            while (!m_pending.empty()) {
                // A band kept with the next one needs that one queued to decide.
                if (m_pending.back().keepWithNext && generate()) continue;
                if (!fitsWithFollowers() && !m_composer.bodyEmpty()) {
                    page = m_composer.finishPage(footer);
                    return true;
                }
                m_composer.place(m_pending.front());
                track(m_pending.front());
                m_pending.pop_front();
            }
            if (!generate()) break;
        }
        page = m_composer.finishPage(footer);
        m_done = true;
        return true;
    }

private:
    // The front band fits, and so does every band it is kept together with.
    bool fitsWithFollowers() const
    {
        BandInstance chain;
        for (const BandInstance &band : m_pending) {
            chain.height += band.height;
            if (!band.keepWithNext) break;
        }
        return m_composer.fits(chain);
    }

    TextMetrics &metrics()
    {
        if (!m_metrics) m_metrics = newTextMetrics();
        return *m_metrics;
    }

    BandContext<Row> context(const Row *row) const { return {row, m_pageNumber, m_rowCount, m_printedAt}; }

    bool printed(const Band<Row> &band, const Row *row) const
    {
        return !band.isEmpty() && (!band.printIf || band.printIf(context(row)));
    }

    BandInstance lay(const Band<Row> &band, const Row *row)
    {
        const double scale = m_def.page.ScaleFactor;
        const BandContext<Row> bandContext = context(row);
        BandInstance out;
        out.height = band.height * scale;
        for (const TextElement<Row> &element : band.texts) {
            const QRectF box(element.box.topLeft() * scale, element.box.size() * scale);
            appendText(out, band.height * scale, box, element.font, element.align, element.wordWrap,
                       element.text ? element.text(bandContext) : QString(), metrics());
        }
        for (const RuleElement &rule : band.rules)
            out.rules.push_back({QRectF(rule.box.left() * scale, rule.box.top() * scale,
                                        rule.box.width() * scale, rule.box.height())});
        return out;
    }

    void addIfPrinted(std::vector<BandInstance> &out, const Band<Row> &band, const Row *row)
    {
        if (printed(band, row)) out.push_back(lay(band, row));
    }

    void queue(const Band<Row> &band, const Row *row, bool keepWithNext = false)
    {
        if (!printed(band, row)) return;
        m_pending.push_back(lay(band, row));
        m_pending.back().keepWithNext = keepWithNext;
    }

    // Keeps which groups are open on the page, for their continued headings.
    void track(const BandInstance &band)
    {
        if (band.groupLevel < 0) return;
        const size_t level = size_t(band.groupLevel);
        for (size_t inner = level; inner < m_open.size(); ++inner)
            m_open[inner].reset();
        if (!band.closesGroup) m_open[level] = band.continued;
    }

    void queueHeader(size_t level, const Row *row)
    {
        const Group<Row> &group = m_def.groups[level];
        const size_t before = m_pending.size();
        queue(group.header, row, true);
        if (group.continued.isEmpty()) return;
        if (m_pending.size() == before) { // no header printed: a zero-height mark carries the heading
            m_pending.emplace_back();
            m_pending.back().keepWithNext = true;
        }
        m_pending.back().groupLevel = int(level);
        m_pending.back().continued = std::make_shared<const BandInstance>(lay(group.continued, row));
    }

    void queueFooter(size_t level, const Row *row)
    {
        queue(m_def.groups[level].footer, row);
        if (m_def.groups[level].continued.isEmpty()) return;
        m_pending.emplace_back();
        m_pending.back().groupLevel = int(level);
        m_pending.back().closesGroup = true;
    }

    // Turns the next row (or the end of the rows) into queued bands; false
    // once everything has been queued.
    bool generate()
    {
        if (m_atEnd) return false;
        const size_t levels = m_def.groups.size();
        if (!m_source(m_next)) {
            m_atEnd = true;
            const Row *last = m_rowCount > 0 ? &m_current : nullptr;
            if (last)
                for (size_t level = levels; level-- > 0;)
                    queueFooter(level, last);
            queue(m_def.summary, last);
            return true;
        }
        // The outermost group whose key changed closes, with every group inside it.
        size_t changed = levels;
        std::vector<QString> keys(levels);
        for (size_t level = 0; level < levels; ++level) {
            keys[level] = m_def.groups[level].key ? m_def.groups[level].key(m_next) : QString();
            if (changed == levels && (m_rowCount == 0 || keys[level] != m_keys[level])) changed = level;
        }
        // Footers see the row count of the rows they close.
        if (m_rowCount > 0)
            for (size_t level = levels; level-- > changed;)
                queueFooter(level, &m_current);
        ++m_rowCount;
        for (size_t level = changed; level < levels; ++level) {
            if (m_def.groups[level].onStart) m_def.groups[level].onStart(m_next);
            queueHeader(level, &m_next);
        }
        m_keys = std::move(keys);
        if (m_def.onRow) m_def.onRow(m_next);
        for (const Band<Row> &detail : m_def.details)
            queue(detail, &m_next);
        std::swap(m_current, m_next);
        return true;
    }

    ReportDefinition<Row> m_def;
    RowSource<Row> m_source;
    PageComposer m_composer;
    std::unique_ptr<TextMetrics> m_metrics; // made on first use: fonts are loaded only to lay out
    QString m_printedAt;
    std::deque<BandInstance> m_pending;
    std::vector<QString> m_keys;
    std::vector<std::shared_ptr<const BandInstance>> m_open; // per group level, while open
    Row m_current{};
    Row m_next{};
    qint64 m_rowCount = 0;
    int m_pageNumber = 0;
    bool m_atEnd = false;
    bool m_done = false;
};

} // namespace kor
