// The text table export.
#include "qvxview/curves/checked.h"
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/textexport.h"

#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace qvxview;

namespace {

// Values are stored in thousandths: 1500 is exported as 1,5 and -250 as -0,25. The second sample
// is set only when the table has a row for it.
CurveStore twoCurves(long double sampleTime, int samples)
{
    CurveStore store;
    PictureSlot& s = store.current();
    s.allocateSampleBlocks();
    s.CurveCount = 2;
    s.CurveNames[0] = "A";
    s.CurveNames[1] = "B";
    s.SampleTime = sampleTime;
    s.SampleCount = static_cast<std::int16_t>(samples);
    s.ShownData->at(1, 1) = 1500;
    s.ShownData->at(1, 2) = -250;
    if (samples > 1) {
        // Ten digits, one more than the export keeps: 1234567,891 becomes 1234567,89.
        s.ShownData->at(2, 1) = 1234567891;
        s.ShownData->at(2, 2) = 0;
    }
    return store;
}

} // namespace

TEST(TextExport, TheTableWithDecimalCommas)
{
    const CurveStore store = twoCurves(0.1L, 2);
    EXPECT_EQ(curvesAsText(store), QByteArray("Takt A B  \r\n"
                                              "0,1 1,5 -0,25 \r\n"
                                              "0,2 1234567,89 0 \r\n"));
}

// Times keep nine significant digits. 0.0000152 is still written out, while 0.000005 and 123456789
// switch to an exponent of four digits.
TEST(TextExport, TimesInGeneralFormat)
{
    EXPECT_EQ(curvesAsText(twoCurves(0.000005L, 1)), QByteArray("Takt A B  \r\n5E-0006 1,5 -0,25 \r\n"));
    EXPECT_EQ(curvesAsText(twoCurves(12345.678L, 1)), QByteArray("Takt A B  \r\n12345,678 1,5 -0,25 \r\n"));
    EXPECT_EQ(curvesAsText(twoCurves(0.0000152L, 1)), QByteArray("Takt A B  \r\n0,0000152 1,5 -0,25 \r\n"));
    EXPECT_EQ(curvesAsText(twoCurves(123456789.0L, 1)), QByteArray("Takt A B  \r\n1,2345679E0008 1,5 -0,25 \r\n"));
}

TEST(TextExport, WritesTheFileOrSaysWhyNot)
{
    ddc::test::TempDir dir;
    CurveStore store = twoCurves(1.0L, 1);
    SampleBlock zoomCopy;
    zoomCopy.at(1, 1) = 7;
    // Samples passed as the third argument replace the store's shown ones: 7 gives 0,007 instead
    // of 1,5, and the untouched second curve gives 0. Names and sample time still come from the
    // store.
    ExportCurvesAsText(store, dir.file("t.txt"), &zoomCopy);
    EXPECT_EQ(dir.read("t.txt"), QByteArray("Takt A B  \r\n1 0,007 0 \r\n"));
    EXPECT_THROW(ExportCurvesAsText(store, dir.file("no/dir/t.txt")), CommandError);
}
