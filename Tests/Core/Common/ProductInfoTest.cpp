#include "Common/ProductInfo.h"

#include <gtest/gtest.h>

using Tandrel::ProductInfo;

TEST(ProductInfo, EmptyUntilSetThenFormatsFourParts)
{
    ProductInfo& info = ProductInfo::Instance();
    // Other tests may have filled the record already; only check the first state when fresh.
    if (info.GetProductName().isEmpty()) {
        EXPECT_EQ(info.GetVersionString(), "0.0.0.0");
    }
    info.Set(1, 4, 0, 7014, "Tandrel Loom 3 Pro");
    EXPECT_EQ(info.GetVersionString(), "1.4.0.7014");
    EXPECT_EQ(info.GetProductName(), "Tandrel Loom 3 Pro");
    EXPECT_EQ(&info, &ProductInfo::Instance());
}
