// Folder library: host/shell/media
