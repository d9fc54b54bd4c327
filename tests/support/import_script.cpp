#include "support/import_script.h"

ImportScript::ImportScript() : previous_(SetImportAsker(this)) {}

ImportScript::~ImportScript() { SetImportAsker(previous_); }

ImportScript& ImportScript::Options(bool ok)
{
    options_.push_back(ok);
    return *this;
}

ImportScript& ImportScript::File(const std::string& path)
{
    files_.push_back(path);
    return *this;
}

ImportScript& ImportScript::DataSet(int number)
{
    data_sets_.push_back(number);
    return *this;
}

bool ImportScript::AskImportOptions()
{
    asked.push_back("options");
    if (options_.empty())
        return true;
    const bool ok = options_.front();
    options_.pop_front();
    return ok;
}

bool ImportScript::ChooseImportFile(std::string& path)
{
    asked.push_back("file");
    if (files_.empty())
        return false;
    path = files_.front();
    files_.pop_front();
    return !path.empty();
}

int ImportScript::ChooseDataSet()
{
    asked.push_back("data set");
    if (data_sets_.empty())
        return 0;
    const int number = data_sets_.front();
    data_sets_.pop_front();
    return number;
}
