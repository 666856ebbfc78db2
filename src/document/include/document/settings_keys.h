// Where the settings live and the names of their sections and keys, in the order they are
// read and written.
#pragma once

namespace SettingsKeys
{

// The name of the settings file, joined to the config folder by TSettingsStore::GetConfigFileName;
// TProfileFile matches the section and key names below without regard to case.
inline constexpr char FileName[] = "Kadrel-1.ini";

// Section of the main window's layout: the placement record as hex digits, the two splitter sizes,
// the skin, whether it is enabled and whether the statistics pane shows.
inline constexpr char Gui[] = "GUI";
inline constexpr char Placement[] = "Placement";
inline constexpr char VertSplitter[] = "VertSplitter";
inline constexpr char HorizSplitter[] = "HorizSplitter";
inline constexpr char Skin[] = "Skin";
inline constexpr char SkinEnable[] = "SkinEnable";
inline constexpr char StatisticsPane[] = "StatisticsPane";

// Section of the program's options: the language index, the dimension index and three flags, each
// written as 1 or 0.
inline constexpr char Settings[] = "Settings";
inline constexpr char Language[] = "Language";
inline constexpr char Dimension[] = "Dimension";
inline constexpr char AutoClock[] = "AutoClock";
inline constexpr char PrintComments[] = "PrintComments";
inline constexpr char PrintStatistics[] = "PrintStatistics";

// The report header; kadrel-cli's --header file holds the same section.
inline constexpr char ReportHeader[] = "ReportHeader";
// Keys of the header's fields, read and written by ReadReportHeader and WriteReportHeader in this
// order; Logo holds TReportHeader::LogoPath and Certificate holds CertificateNumber.
inline constexpr char HeaderOrganization[] = "Organization";
inline constexpr char HeaderSecondLine[] = "SecondLine";
inline constexpr char HeaderLogo[] = "Logo";
inline constexpr char HeaderObject[] = "Object";
inline constexpr char HeaderLocation[] = "Location";
inline constexpr char HeaderOperator[] = "Operator";
inline constexpr char HeaderStandard[] = "Standard";
inline constexpr char HeaderCertificate[] = "Certificate";
inline constexpr char HeaderCertificateValidUntil[] = "CertificateValidUntil";
inline constexpr char HeaderNotes[] = "Notes";
inline constexpr char HeaderSignatures[] = "Signatures";

// Section and keys of a library connection. LoadConfig and SaveConfig never touch them, so a save
// keeps whatever the file held under them.
inline constexpr char Library[] = "Library";
inline constexpr char LibraryAutoAdd[] = "AutoAdd";
inline constexpr char LibraryEngine[] = "Engine";
inline constexpr char LibraryFile[] = "File";
inline constexpr char LibraryHost[] = "Host";
inline constexpr char LibraryPort[] = "Port";
inline constexpr char LibraryDatabase[] = "Database";
inline constexpr char LibraryUser[] = "User";

} // namespace SettingsKeys
