/*
 * Presses the study group's save button and checks what reaches the disk: the PNG against the
 * bitmap shown, the SVG by parsing its elements, the CSV by reading its numbers back to the same
 * bits. The fixture puts a callback in place of the file dialog; it records what the group
 * proposed and returns a path and a filter set beforehand. Plots are made through the main
 * window's own controls, and one must be on the panel before a save, as the button is disabled
 * otherwise. Message boxes collect in a recorder, which has to be cleared before a later save is
 * judged by it.
 */
#include "StudyTestSupport.h"

#include "Polynomials.h"
#include "Progress.h"
#include "StudyGroup.h"
#include "SysUtils.h"

#include <QFile>
#include <QImage>
#include <QProgressDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <charconv>
#include <clocale>
#include <cstring>
#include <map>
#include <set>

namespace {

using Texts = std::vector<std::string>;

class SavePlotTest : public StudyTest {
  protected:
    void SetUp() override {
        StudyTest::SetUp();
        // The filter argument works both ways: it arrives with the format the group proposes and
        // leaves with the one chosen. The proposal is copied first, or ProposedFilter would only
        // repeat Filter.
        Group->AskFileName = [this](const QString& proposed, const QString&, QString& filter) {
            Proposed = proposed;
            ProposedFilter = filter;
            filter = Filter;
            return Answer;
        };
    }

    // Saves through the button, answering the dialog with the file and the filter.
    void Save(const QString& name, const QString& filter) {
        // An empty name plays a cancelled dialog. It is not joined to the folder, because that
        // would give the folder's own path, which no longer reads as a cancel.
        Answer = name.isEmpty() ? QString() : Folder.filePath(name);
        Filter = filter;
        Group->SaveButton()->click();
    }
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that gives a string. A file that does not open fails the test and yields empty
    // text.
    std::string Read(const QString& name) const {
        QFile file(Folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll().toStdString();
    }
    void Family(int family, const char* maxIndex, const char* intervals) {
        Form().CbBoxSelPoly->SetItemIndex(family);
        Form().edMaxIndP->SetText(maxIndex);
        Form().edMaxIndX->SetText(intervals);
        Form().Button1->click();
    }
    void Check(int series, const char* n, const char* m, const char* intervals) {
        RunWindowCheck(Form(), series, n, m, intervals);
    }

    // Answer and Filter are read during the click, so they must be set before it. The two proposed
    // values are those of the latest dialog.
    QString Answer, Filter, Proposed, ProposedFilter;
    const QString Png = "Рисунок PNG (*.png)";
    const QString Svg = "Рисунок SVG (*.svg)";
    const QString Csv = "Данные CSV (*.csv)";
};

TEST_F(SavePlotTest, AThirdGroupUnderTheCheckHoldsTheSaveButton) {
    EXPECT_EQ(Group->Panel()->parentWidget(), &Form());
    EXPECT_EQ(Group->Panel()->geometry(), QRect(8, 473, 193, 121));
    // The last button stays visible under a window manager's title bar and frame (up to 47
    // pixels of the outer height 641).
    EXPECT_LE(Group->Panel()->geometry().bottom(), 641 - 47);
    TButton* save = Group->SaveButton();
    EXPECT_EQ(save->geometry(), QRect(9, 6, 175, 25));
    EXPECT_EQ(save->Caption(), "Сохранить график…");
    EXPECT_EQ(save->accessibleName().toStdString(), save->Caption());
    // Tab goes from the window's last control to the group's.
    QWidget* next = Form().edMaxIndX->nextInFocusChain();
    // The focus chain is a ring of all the window's widgets, labels and panels included, so those
    // that Tab passes over are skipped here too.
    while (!(next->focusPolicy() & Qt::TabFocus)) {
        next = next->nextInFocusChain();
    }
    EXPECT_EQ(next, save);
}

TEST_F(SavePlotTest, SavingNeedsAPlotOnThePanel) {
    EXPECT_FALSE(Group->SaveButton()->isEnabled());
    Check(2, "2", "3", "64");
    EXPECT_TRUE(Group->SaveButton()->isEnabled());
    Family(1, "0", "64"); // a cleared image
    EXPECT_FALSE(Group->SaveButton()->isEnabled());
    Family(1, "2", "64");
    EXPECT_TRUE(Group->SaveButton()->isEnabled());
}

TEST_F(SavePlotTest, PngIsThePanelAsShown) {
    Family(1, "4", "512");
    Save("plot.png", Png);
    EXPECT_TRUE(Recorder.Boxes.empty());
    // The proposed name carries the plot's parameters: members 1 to 4 on 512 intervals.
    EXPECT_TRUE(Proposed.endsWith("legendre_1-4_R512.png")) << Proposed.toStdString();
    QImage saved(Folder.filePath("plot.png"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), Form().PanelT->size());
    const QImage& bitmap = PlotPanel->Image()->Bitmap();
    const QPoint at = PlotPanel->Image()->pos();
    // The file shows the whole panel but the bitmap only the image in it, so the image's rectangle
    // is cut out first. Both sides get one pixel format, since QImage treats images of different
    // formats as unequal.
    EXPECT_EQ(saved.copy(QRect(at, bitmap.size())).convertToFormat(QImage::Format_RGB32),
              bitmap.convertToFormat(QImage::Format_RGB32));
}

TEST_F(SavePlotTest, SvgIsTheWholePanelAsVectors) {
    Family(1, "3", "64");
    Save("plot.svg", Svg);
    EXPECT_TRUE(Recorder.Boxes.empty());
    QXmlStreamReader svg(QByteArray::fromStdString(Read("plot.svg")));
    // A stack with the stroke in force for each open element, so that a polyline without a stroke
    // of its own finds its group's. The empty string at the bottom keeps back() valid for the
    // root.
    std::vector<QString> strokes{""};
    std::map<QString, int> polylines; // by stroke color
    std::set<QString> fills, families, elements;
    std::set<std::string> texts;
    QString viewBox;
    while (!svg.atEnd()) {
        svg.readNext();
        if (svg.isStartElement()) {
            const QXmlStreamAttributes attributes = svg.attributes();
            elements.insert(svg.name().toString());
            if (svg.name() == QLatin1String("svg")) {
                viewBox = attributes.value("viewBox").toString();
            }
            fills.insert(attributes.value("fill").toString());
            if (attributes.hasAttribute("font-family")) {
                families.insert(attributes.value("font-family").toString());
            }
            const QString stroke = attributes.value("stroke").toString();
            // An element without a stroke repeats its parent's entry. Each start thus pushes one
            // entry, and each end can pop one without looking.
            strokes.push_back(stroke.isEmpty() ? strokes.back() : stroke);
            if (svg.name() == QLatin1String("polyline")) {
                ++polylines[strokes.back()];
            } else if (svg.name() == QLatin1String("text")) {
                // readElementText also consumes the end tag, so the branch for end elements never
                // sees it and the entry is popped here.
                texts.insert(svg.readElementText().trimmed().toStdString());
                strokes.pop_back();
            }
        } else if (svg.isEndElement()) {
            strokes.pop_back();
        }
    }
    // A parse error ends the loop as well. Without this check a broken file would be judged by the
    // part read before the error.
    ASSERT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    // The panel's size, and no picture inside: vectors only.
    EXPECT_EQ(viewBox,
              QStringLiteral("0 0 %1 %2").arg(Form().PanelT->width()).arg(Form().PanelT->height()));
    EXPECT_EQ(elements.count("image"), 0u);
    EXPECT_GE(polylines["#0000ff"], 2); // members 1 and 2 (and grid-free blue)
    EXPECT_GE(polylines["#7f0000"], 1); // member 3
    // The image's labels, and the title row: the caption beside its box in the last color.
    for (const auto& text : PlotPanel->Image()->Drawing().Texts()) {
        // texts is a set, so a count of 1 says that the label is there, not that it is there once.
        EXPECT_EQ(texts.count(text.Text), 1u) << text.Text;
    }
    // Guards the loop above, which would pass without a single check if the drawing held no texts.
    EXPECT_FALSE(PlotPanel->Image()->Drawing().Texts().empty());
    EXPECT_EQ(texts.count(PlotPanel->Caption()), 1u) << PlotPanel->Caption();
    EXPECT_EQ(fills.count("#7f0000"), 1u);
    // Every font with a generic fallback.
    ASSERT_FALSE(families.empty());
    for (const QString& family : families) {
        EXPECT_TRUE(family.endsWith(", sans-serif")) << family.toStdString();
    }
}

TEST_F(SavePlotTest, SvgLeavesOutWhatLiesBeyondTheImage) {
    Family(1, "2", "64");
    // Lines that leave the image, as the canvas clips them: the drawing must not show them on
    // the panel's frame or title.
    TCanvas& canvas = PlotPanel->Image()->Canvas();
    canvas.Pen.Color = RGB(0, 128, 0);
    // The path crosses the image along its diagonal, moves along x = 2000 wholly outside it, then
    // comes back through it on row 10. Clipping leaves two visible pieces, hence the count of 2 at
    // the end.
    canvas.MoveTo(-1000, -1000);
    canvas.LineTo(2000, 2000);
    canvas.LineTo(2000, 10);
    canvas.LineTo(-5, 10);
    Save("clipped.svg", Svg);
    const QSize image = PlotPanel->Image()->size();
    const QPoint at = PlotPanel->Image()->pos();
    QXmlStreamReader svg(QByteArray::fromStdString(Read("clipped.svg")));
    // The last stroke seen stays in force until another is stated. There is no stack here, so the
    // end of a group does not bring back the outer stroke.
    QString stroke;
    QPointF shift; // of the group around, which Qt writes as a matrix
    int green = 0;
    while (!svg.atEnd()) {
        svg.readNext();
        if (!svg.isStartElement()) {
            continue;
        }
        const QXmlStreamAttributes attributes = svg.attributes();
        if (attributes.hasAttribute("stroke")) {
            stroke = attributes.value("stroke").toString();
        }
        if (svg.name() == QLatin1String("g")) {
            const QStringList matrix =
                attributes.value("transform").toString().remove("matrix(").remove(')').split(',');
            // In matrix(a,b,c,d,e,f) the shift is e and f, at indices 4 and 5. A group without a
            // transform splits into one empty piece and gets no shift. Scaling is ignored and
            // shifts of nested groups are not added up.
            shift = matrix.size() == 6 ? QPointF(matrix[4].toDouble(), matrix[5].toDouble())
                                       : QPointF();
        }
        if (svg.name() != QLatin1String("polyline") || stroke != "#008000") {
            continue;
        }
        ++green;
        const QStringList points =
            attributes.value("points").toString().split(' ', Qt::SkipEmptyParts);
        for (const QString& point : points) {
            const double x = point.section(',', 0, 0).toDouble() + shift.x();
            const double y = point.section(',', 1, 1).toDouble() + shift.y();
            EXPECT_GE(x, at.x() - 1e-6) << point.toStdString();
            EXPECT_LE(x, at.x() + image.width() + 1e-6) << point.toStdString();
            EXPECT_GE(y, at.y() - 1e-6) << point.toStdString();
            EXPECT_LE(y, at.y() + image.height() + 1e-6) << point.toStdString();
        }
    }
    EXPECT_EQ(green, 2); // the diagonal, and the line back along row 10
}

TEST_F(SavePlotTest, APictureTooLargeForSvgIsOfferedAsPng) {
    Family(1, "2", "64");
    // Fill the picture's record: a zigzag of one-pixel steps, none of which merge.
    TCanvas& canvas = PlotPanel->Image()->Canvas();
    canvas.MoveTo(0, 0);
    // The points run (1,1), (2,0), (3,1) and so on, turning at each one; after (399,1) the line
    // jumps back to (0,0). Full() ends the loop, so the test need not know the record's limit.
    for (std::size_t i = 1; !PlotPanel->Image()->Drawing().Full(); ++i) {
        canvas.LineTo(static_cast<int>(i % 400), static_cast<int>(i % 2));
    }
    std::vector<QString> asked;
    // Replaces the fixture's callback, because this one save asks twice: the first answer picks
    // SVG, the second keeps whatever filter the group proposes.
    Group->AskFileName = [&](const QString& proposed, const QString&, QString& filter) {
        asked.push_back(filter);
        const bool first = asked.size() == 1;
        Proposed = proposed;
        filter = first ? Svg : filter;
        return Folder.filePath(first ? "big.svg" : "big.png");
    };
    Group->SaveButton()->click();
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::Information);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], Png);
    EXPECT_EQ(Proposed, Folder.filePath("big.png"));
    EXPECT_FALSE(QFile::exists(Folder.filePath("big.svg")));
    EXPECT_FALSE(QImage(Folder.filePath("big.png")).isNull());
}

TEST_F(SavePlotTest, CsvReadsBackBitForBitWhateverTheLocale) {
    // Copied into a string, because the buffer setlocale returns may be overwritten by its next
    // call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr) << "set-up makes this locale";
    // A comma is also what separates the cells, so a number written with either setting would fall
    // into two cells and upset the cell counts below.
    SetDecimalSeparator(",");

    Family(1, "3", "100"); // a step of 0.02: abscissae with rounding in them
    Save("family.csv", Csv);
    std::vector<std::string> lines = Split(Read("family.csv"), "\r\n");
    ASSERT_EQ(lines.back(), "");
    lines.pop_back();
    // 100 intervals have 101 points, and the header makes 102 lines.
    ASSERT_EQ(lines.size(), 102u);
    EXPECT_EQ(lines[0], "x,P1,P2,P3");
    const TGraphArr& last = PlotPanel->Data();
    for (std::size_t i = 0; i < 101; ++i) {
        const std::vector<std::string> cells = Split(lines[i + 1], ",");
        ASSERT_EQ(cells.size(), 4u) << lines[i + 1];
        const long double x = ReadBack(cells[0]);
        // The abscissa comes first: LegendreP gives the same bits only for the same argument, so a
        // digit lost in x would show up as a wrong ordinate.
        ASSERT_TRUE(SameBits(x, last[i].X)) << i;
        for (int k = 1; k <= 3; ++k) {
            ASSERT_TRUE(SameBits(ReadBack(cells[static_cast<std::size_t>(k)]), LegendreP(k, x)))
                << i << ", P" << k;
        }
    }

    Check(3, "2", "5", "64");
    Save("check.csv", Csv);
    lines = Split(Read("check.csv"), "\r\n");
    // The empty piece after the last line break is still counted here: a header, 65 points and
    // that piece make 67.
    ASSERT_EQ(lines.size(), 67u);
    EXPECT_EQ(lines[0], "x,f2*f5");
    for (std::size_t i = 0; i < 65; ++i) {
        const std::vector<std::string> cells = Split(lines[i + 1], ",");
        ASSERT_EQ(cells.size(), 2u);
        ASSERT_TRUE(SameBits(ReadBack(cells[0]), PlotPanel->Data()[i].X)) << i;
        ASSERT_TRUE(SameBits(ReadBack(cells[1]), PlotPanel->Data()[i].Y)) << i;
    }
    // Both settings belong to the whole process, so they are put back for the tests that run after
    // this one.
    SetDecimalSeparator(".");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(SavePlotTest, RemembersTheFolderAndTheFormat) {
    Check(0, "1", "1", "64");
    Save("first.svg", Svg);
    EXPECT_EQ(ProposedFilter, Png); // the first time
    Save("", Csv);                  // cancelled in the dialog: nothing written, nothing kept
    // The cancelled dialog still received its proposals, so these checks show what the first save
    // left behind: its format, its folder and a suffix to match.
    EXPECT_EQ(ProposedFilter, Svg);
    EXPECT_EQ(QFileInfo(Proposed).absolutePath(), QFileInfo(Folder.path()).absoluteFilePath());
    EXPECT_TRUE(Proposed.endsWith("sin_N1_M1_R64_simpson.svg")) << Proposed.toStdString();
    Save("typed-without-suffix", Csv);
    EXPECT_TRUE(QFile::exists(Folder.filePath("typed-without-suffix.csv")));
}

TEST_F(SavePlotTest, AFailedOrCancelledSaveLeavesNothingBehind) {
    Check(2, "5", "5", "200000");
    // A folder that does not exist: a box names the file, nothing is written.
    Save("missing/plot.csv", Csv);
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    EXPECT_EQ(Recorder.Boxes[0].Kind, TBoxKind::Error);
    EXPECT_NE(Recorder.Boxes[0].Text.find(Folder.filePath("missing/plot.csv").toStdString()),
              std::string::npos)
        << Recorder.Boxes[0].Text;
    EXPECT_FALSE(QFile::exists(Folder.filePath("missing")));

    // Cancelled in the progress dialog: an existing file keeps its content.
    {
        QFile old(Folder.filePath("kept.csv"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    int shown = 0;
    // Without a delay the dialog does not depend on how fast the machine writes the table.
    TProgressOptions::Of(Form1).DelayMs = 0;
    TProgressOptions::Of(Form1).OnShown = [&shown](QProgressDialog& dialog) {
        ++shown;
        dialog.cancel();
    };
    // Drops the box of the failed save above, which would otherwise spoil the check that a cancel
    // shows none.
    Recorder.Clear();
    Save("kept.csv", Csv);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(Recorder.Boxes.empty());
    EXPECT_EQ(Read("kept.csv"), "old");
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList{"kept.csv"});
}

TEST_F(SavePlotTest, TheResultsCanBeSelectedAndCopied) {
    for (TStaticText* result : {Form().stxtConv, Form().stxtAbsErrConvL, Form().stxtReportI}) {
        SCOPED_TRACE(result->Name());
        EXPECT_TRUE(result->textInteractionFlags() & Qt::TextSelectableByMouse);
    }
}

} // namespace
