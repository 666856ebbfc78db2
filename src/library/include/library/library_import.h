// Adding a driver's records to the library: one write transaction per call, so that a program
// stopped half-way leaves nothing of the call behind and earlier calls whole.
#pragma once

#include "library/library.h"

class TLibraryDatabase;
class TModelDriver;

// The model of a driver's class; devUnknown for a driver of no model.
TKadrelType ModelOfDriver(const TModelDriver& driver);

TImportResult ImportRecords(TLibraryDatabase& db, TModelDriver& driver, int first, int count,
                            const TRecordSource& source);
