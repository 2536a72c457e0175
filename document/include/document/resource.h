// Resource and command ids of the program, shared by the resource script and the code.
#pragma once

#include "fw/FrameworkIds.h"

#define IDC_STATIC -1

// Dialog templates
#define IDD_ABOUTBOX 100
#define IDD_DIRFORM 130
#define IDD_FLASHFORM 131
#define IDD_TYPE 153

// Icon, accelerators and the document template string share this id
#define IDR_MAINFRAME 128

// The file lists' right-click menus
#define IDR_RECORDER_MENU 160
#define IDR_PC_MENU 161

// Button picture strips and sort arrows
#define IDB_FLASHBTN 133
#define IDB_DIRBTN 134
#define IDB_SORT_UP 135
#define IDB_SORT_DOWN 136
#define IDB_COPY_TO_PC 138
#define IDB_COPY_TO_RECORDER 139
#define IDB_FORMAT 140
#define IDB_TO_WAVE 141
#define IDB_LIST_UP 142
#define IDB_LIST_DOWN 143
#define IDB_CANCEL 144
#define IDB_DELETE 145
#define IDB_UP_FOLDER 146
#define IDB_NEW_FOLDER 147
#define IDB_REFRESH 149
#define IDB_TO_QWF 150
#define IDB_PLAY 151
#define IDB_HELP 152
#define IDB_ABOUT 153
#define IDB_EMAIL 154

// Controls of the two toolbar forms and the quality dialog
#define IDC_COPY_TO_RECORDER 1001
#define IDC_COPY_TO_PC 1002
#define IDC_FORMAT 1003
#define IDC_DIRBTN 1004
#define IDC_FLASHBTN 1005
#define IDC_LIST_UP 1006
#define IDC_LIST_DOWN 1007
#define IDC_CANCEL_JOB 1009
#define IDC_UP_FOLDER 1010
#define IDC_NEW_FOLDER 1011
#define IDC_TO_WAVE 1012
#define IDC_PC_DELETE 1013
#define IDC_TO_QWF 1014
#define IDC_RECORDER_DELETE 1014
#define IDC_PC_REFRESH 1015
#define IDC_CURRENT_BAR 1015
#define IDC_TYPE_FILTER 1016
#define IDC_TOTAL_BAR 1020
#define IDC_PLAY 1021
#define IDC_HELP_BUTTON 1022
#define IDC_ABOUT 1023
#define IDC_EMAIL 1024
#define IDC_RECORDER_LABEL 1024
#define IDC_LP 1025
#define IDC_SP 1026
#define IDC_LP_INFO 1027
#define IDC_SP_INFO 1028
#define IDC_ABOUT_VERSION 1030
#define IDC_ABOUT_COPYRIGHT 1031

// Commands
#define ID_REFRESH 32772
#define ID_FOLDER_UP 32780
#define ID_FOLDER_BACK 32781
#define ID_FOLDER_FORWARD 32782
// The file lists' own menu commands, beside those of the toolbar buttons
#define ID_RENAME 32790
#define ID_PROPERTIES 32791
#define ID_APP_ABOUT 57664
#define ID_NEXT_PANE 57680
#define ID_PREV_PANE 57681

// Strings of the application shell
#define IDS_APP_TITLE 57344
#define IDS_REFRESH_DEVICE 32772
#define IDS_SEND_MAIL_FAILED 61842

// The status bar's control id
#define IDW_STATUS_BAR 59393
