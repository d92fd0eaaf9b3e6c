#include "appframe/command.h"

#include "appframe/application.h"
#include "platform/gui/resources.h"

knCommand::knCommand(const CString& name, unsigned short id, unsigned short bitmapId,
                     const CString& bitmapText, bool variableId, bool)
    : name_(name), id_(id), bitmapId_(bitmapId), bitmapText_(bitmapText)
{
    if (knApplication* application = KNGetApplication())
        application->AddCommand(this);
    if (!variableId) {
        // The program's own strings come before the library's.
        const std::string prompt = LoadString(id);
        description_ = prompt.substr(0, prompt.find('\n'));
    }
}

knCommand::~knCommand()
{
    if (knApplication* application = KNGetApplication())
        application->RemoveCommand(id_);
}
