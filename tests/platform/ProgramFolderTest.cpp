/*
 * Checks that a folder set by hand replaces the program folder, with relative names joined to it
 * by forward slashes, and that http and https addresses alone count as web addresses.
 */
#include "platform/ProgramFolder.h"
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

using platform::ProgramFolder;

TEST(ProgramFolder, OverrideAndRelativeFiles)
{
    ProgramFolder::set("/tmp/prog/");
    EXPECT_EQ(ProgramFolder::path(), "/tmp/prog");
    EXPECT_EQ(ProgramFolder::file("settings\\db\\tags.csv"), "/tmp/prog/settings/db/tags.csv");
    EXPECT_EQ(ProgramFolder::file("/settings/settings.qzr"), "/tmp/prog/settings/settings.qzr");
    // The folder is shared by the whole process, so the test's path must not stay behind.
    ProgramFolder::set({});
}

TEST(UrlOpener, OnlyWebAddressesOpen)
{
    struct Case
    {
        const char* url;
        bool web;
    };
    const Case cases[] = {{"https://shop.example/wp-admin", true}, {"http://shop.example", true},
        {"HTTP://shop.example/p?x=1", true}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false}, {"", false}, {"ftp://host/x", false}, {"shop.example", false}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::UrlOpener::isWebAddress(c.url), c.web) << c.url;
}
