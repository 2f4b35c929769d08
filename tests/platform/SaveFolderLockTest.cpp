// The save folder's lock: one holder at a time, free again when the holder goes.
#include "platform/SaveFolderLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "TempFolder.h"
#include "platform/PrefStore.h"

TEST(SaveFolderLockTest, ASecondHolderIsRefusedWithTheFolderAndTheFirstHolder) {
    TempFolder folder;
    auto first = std::make_unique<SaveFolderLock>(folder.Path());
    try {
        SaveFolderLock second(folder.Path());
        ADD_FAILURE() << "locked twice";
    } catch (const SaveFolderBusy& e) {
        EXPECT_NE(std::string(e.what()).find(folder.Path().string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("process " + std::to_string(getpid())), std::string::npos) << e.what();
    }
    first.reset();
    EXPECT_NO_THROW(SaveFolderLock again(folder.Path()));
}

TEST(SaveFolderLockTest, AHolderThatDiesWithoutCleaningUpFreesTheFolder) {
    TempFolder folder;
    EXPECT_EXIT(
        {
            new SaveFolderLock(folder.Path());  // never released by the program itself
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_NO_THROW(SaveFolderLock again(folder.Path()));
}
